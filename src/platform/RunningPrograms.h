#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The programs running now under one file name, with their command lines: on Windows the
// system's process list, each command line read from the process (one this user may not read is
// left out); elsewhere /proc, where a Windows program under Wine shows its own command line.
namespace RunningPrograms {

struct Program
{
    qint64 pid = 0;
    QStringList arguments; // after the program itself
    QString folder;        // its current folder when the system tells it (/proc); else empty
};

// Every running program whose first argument's file name is `fileName`, letter case aside
// ("VB6.EXE"), this process left out.
QList<Program> named(const QString& fileName);

// A Windows command line split as its C runtime splits it (spaces apart, double quotes group,
// backslashes before a quote escape it).
QStringList splitWindowsCommandLine(const QString& text);

} // namespace RunningPrograms
