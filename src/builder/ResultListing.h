#pragma once

#include "builder/BuildErrors.h"

#include <QList>
#include <QString>
#include <QStringList>

// One error of a batch and the project whose build gave it.
struct ProjectError
{
    QString project;
    BuildError error;
};

// What the result window lists: the batch's summary first, then each error of its builds with the
// file's own line, then the output log's lines; each line knows whether it tells of a failure and
// what a person would open from it.
class ResultListing
{
public:
    struct Line
    {
        QString text;
        bool failure = false;
        QString file;    // the source the line points into, made absolute; empty when none
        QString project; // the project it names; empty when none
    };

    // `logLines` as the window shows them (ResultLog::visibleLines); `projects` are the paths a
    // log line may name.
    ResultListing(const QString& summary, const QList<ProjectError>& errors,
                  const QStringList& logLines, const QStringList& projects);

    const QList<Line>& lines() const { return m_lines; }
    // Every line, or only the summary and the lines of failures.
    QList<Line> shown(bool failuresOnly) const;

private:
    QList<Line> m_lines;
    bool m_hasSummary = false;
};
