#pragma once

#include "analysis/StaleReason.h"

#include <QList>
#include <QString>

struct ProjectRow;

// A row's reasons as sentences in the user's language, one a line, with the file names as the
// row has them: what the status picture's tip and the "Why?" box say.
namespace ReasonSentences {

// How many sentences the tip and the box show before "and N more": a project with hundreds of
// touched sources must not fill the screen.
constexpr int kTipLines = 10;
constexpr int kBoxLines = 30;

QString sentence(const StaleReason& reason);
// At most `limit` sentences, each after `bullet`, then "and N more" for the rest.
QString lines(const QList<StaleReason>& reasons, int limit, const QString& bullet = {});
// The status picture's tip: the row's reasons, under a line that says they come from the
// analysis when a build has set the row's status since. Empty for a row without reasons.
QString toolTip(const ProjectRow& row);
// The "Why?" box: the project, then the same sentences as the tip, more of them, each after a
// bullet.
QString explanation(const ProjectRow& row);

} // namespace ReasonSentences
