#pragma once

#include "builder/RunRecord.h"

#include <QList>
#include <QString>

// A history file: one run a line, as compact JSON, oldest first. Runs only ever add a line to it.
namespace RunHistory {

// Adds the run as one line at the end. Runs that end at once take turns through a lock beside
// the file; a line left unfinished by an earlier write stays as it is, and the new line starts on
// a line of its own. A write that fails takes back the part it wrote. Throws MareldoError when
// the file cannot be written.
void append(const QString& path, const RunRecord& run);

struct Contents
{
    QList<RunRecord> runs;
    QList<int> unreadLines; // the lines, from 1, that hold no run
};

// The last `keep` runs of the file (every run when `keep` is 0); throws MareldoError when it
// cannot be read.
Contents read(const QString& path, qsizetype keep = 0);

} // namespace RunHistory
