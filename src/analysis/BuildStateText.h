#pragma once

#include "analysis/BuildState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

// The state file's text: a line per recorded file, fields split by tabs, read in one pass. A state
// file of thousands of projects is read on every exact check, so it is kept plain rather than in
// a format whose reading costs more than the check itself.
//
//   mareldo-state 2
//   project <key> <hash of its meaningful lines>
//   project-file <key> <size> <time> <hash>      once per project, then
//   output <key> <size> <time> <hash>            once per project
//   input <key> <size> <time> <hash>             any number
//   setting <name> <value>                       any number
//   end <number of projects>
//
// Times are nanoseconds since 1970; "\", tab and line ends in a field are written "\\", "\t", "\n".
namespace BuildStateText {

// By project key, where a record's lines are in a state file's text: a part from its project line
// on (more than one when the project is named twice, as if its lines were written together).
using RecordLines = QHash<QString, QList<QByteArrayView>>;

// The records, then those still in lines of a file read (`kept`), as they were.
QByteArray write(const QHash<QString, BuildRecord>& records, const RecordLines& kept = {});

// The records of a text, each line checked but none taken apart yet: a check of a few projects
// of a large state reads only theirs, and the records read are not all held at once.
struct Index
{
    RecordLines records;  // views into the text read
    QString problem;      // why nothing could be used; empty when all could
    bool foreign = false; // not a state file at all: never to be written over
};
Index index(const QByteArray& bytes);
// The record of lines index() found.
BuildRecord record(const QList<QByteArrayView>& lines);

struct Read
{
    QHash<QString, BuildRecord> records; // by project key
    QString problem;                     // why nothing could be used; empty when all could
    bool foreign = false;                // not a state file at all: never to be written over
};
// Every record at once.
Read read(const QByteArray& bytes);

} // namespace BuildStateText
