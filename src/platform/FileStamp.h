#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What tells one version of a file from another without reading it: size, modification and
// change times, and identity. The change time cannot be set back by anyone, so a file whose
// stamp is unchanged has not been written since, unless the write fell within the clock tick
// of the stamp itself (see isRecent).
struct FileStamp
{
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileStamp&) const = default;
};

namespace FileStamps {

std::optional<FileStamp> of(const QString& path);

// Nanoseconds of the clock that stamps files.
qint64 nowNs();

// Whether the file was changed so shortly before `seenAtNs` that a further write could leave
// the same stamp: file systems stamp with coarse clocks (network shares to two seconds).
bool isRecent(const FileStamp& stamp, qint64 seenAtNs);

} // namespace FileStamps
