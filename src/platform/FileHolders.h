#pragma once

#include <QList>
#include <QString>

// Whether another program holds a file so that a build could not write it. On Windows the file
// is opened for writing with no sharing, which fails exactly when a handle of another program
// (or a loaded module) keeps it. Elsewhere, where the compiler runs under Wine, share modes live
// in the Wine server and a plain open cannot see them: what can be seen is a POSIX lock (fcntl
// or flock) on the file, and a Wine process (the server, or a Windows program) that has the file
// open or mapped, as /proc tells; a Linux program that merely has it open does not count.
class FileHolders
{
public:
    // Looks for Wine's processes once, for every file asked about after.
    FileHolders();

    // Who holds the file, in words ("process 1234 (wineserver)"); empty when nothing is seen,
    // and for a file that is not there.
    QString holderOf(const QString& path) const;

private:
    struct Process
    {
        QString folder; // its folder of /proc
        QString name;
    };
    QList<Process> m_wineProcesses;
};
