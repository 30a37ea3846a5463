#pragma once

#include "analysis/BuildState.h"

#include <QByteArray>
#include <QHash>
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

QByteArray write(const QHash<QString, BuildRecord>& records);

struct Read
{
    QHash<QString, BuildRecord> records; // by project key
    QString problem;                     // why nothing could be used; empty when all could
    bool foreign = false;                // not a state file at all: never to be written over
};
Read read(const QByteArray& bytes);

} // namespace BuildStateText
