#pragma once

#include "platform/FileStamp.h"

#include <QString>

#include <optional>

// Where a path leads as the program finds files: looked up without regard to letter case, "."
// and ".." resolved, links followed. Two paths that lead to one file are the same file whatever
// their spelling; two names of no file yet are the same when the program would take one for the
// other.
class FileIdentity
{
public:
    explicit FileIdentity(const QString& path);

    bool isSameFile(const FileIdentity& other) const;

private:
    QString m_onDisk; // the file as the system stores it, or the new name in its folder
    bool m_exists = false;
    // Its device and inode, from the stat that found it (the scope in force keeps it): a list's
    // projects are told from the log with no further look at either.
    std::optional<FileStamp> m_stamp;
};
