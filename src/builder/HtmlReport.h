#pragma once

#include <QList>
#include <QString>

struct RunRecord;

// One page a person opens in a browser from the last runs of a history: the last run's table, the
// slowest projects, those that pass and fail by turns, and a matrix of the runs. It stands alone:
// its style and its sorting script are inside it, and it loads nothing from anywhere. Every text
// from the history is escaped, since it comes from compiler reports and paths.
namespace HtmlReport {

// How many of the last runs the page shows when nothing else is asked.
constexpr int kDefaultRuns = 10;

// `runs` oldest first, as many as the page is to show; `historyName` is what the page calls the
// history it was made from.
QString toHtml(const QList<RunRecord>& runs, const QString& historyName);

// The status of a project as the page says it in words ("built", "failed", "up to date"...).
QString statusWord(const QString& status);

// Where the page of a history goes when nothing else is asked: beside it, named as it is with
// ".html" for its extension.
QString pathBeside(const QString& history);

// Writes the page whole; throws MareldoError when it cannot be written.
void write(const QString& path, const QList<RunRecord>& runs, const QString& historyName);

} // namespace HtmlReport
