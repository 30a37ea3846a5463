#pragma once

#include <QList>
#include <QString>

#include <optional>

// Whether another program holds a file so that a build could not write it. On Windows the file
// is opened for writing with no sharing, which fails exactly when a handle of another program
// (or a loaded module) keeps it. Elsewhere, where the compiler runs under Wine, share modes live
// in the Wine server and a plain open cannot see them: what can be seen is a POSIX lock (fcntl
// or flock) on the file, a Wine process that has it mapped (a module it loaded, which Windows
// never lets be written), and one that has it open (the server, or a Windows program), whose
// share mode cannot be seen: that one may let a build write. A Linux program that merely has the
// file open does not count.
class FileHolders
{
public:
    // Looks for Wine's processes once, for every file asked about after.
    FileHolders();

    struct Holder
    {
        QString who; // in words: "process 1234 (wineserver)"
        // Whether it keeps others from writing for certain; an open file whose share mode
        // cannot be seen may not.
        bool certain = true;
    };

    // Nothing when no one is seen holding the file, and for a file that is not there.
    std::optional<Holder> holderOf(const QString& path) const;

private:
    struct Process
    {
        QString folder; // its folder of /proc
        QString name;
    };
    QList<Process> m_wineProcesses;
};
