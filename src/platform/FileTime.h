#pragma once

#include "platform/PathLookup.h"
#include <QString>
#include <QtGlobal>

#include <compare>
#include <limits>
#include <optional>

// A last-modified time at the full precision the file system gives (nanoseconds on Linux).
// The zero time stands for no time at all and lies below every real time.
struct FileTime
{
    qint64 ticks = std::numeric_limits<qint64>::min();

    static FileTime zero() { return {}; }
    bool isZero() const { return ticks == std::numeric_limits<qint64>::min(); }

    // The checker takes the 0 of the generated comparison for a null pointer.
    auto operator<=>(const FileTime&) const = default; // NOLINT(modernize-use-nullptr)
};

// A file's time and size, which one look gives together: enough to tell that a file is the one
// seen before without reading it.
struct FileVersion
{
    FileTime time;
    qint64 size = 0;

    bool operator==(const FileVersion&) const = default;
};

namespace FileTimes {

// The last-modified time of the file or folder the text names (looked up as PathLookup::locate
// does). Throws MareldoError with `source` when it cannot be had ("File not found" when nothing
// is there).
FileTime lastModified(const QString& text, const QString& source);
// Its time and size, from the same look; throws as lastModified() does.
FileVersion version(const QString& text, const QString& source);
// The same for a file only: nothing when no file is there (a folder is none) or its time cannot
// be had.
std::optional<FileTime> fileLastModified(const QString& text);
std::optional<FileVersion> fileVersion(const QString& text);
// The same two for a path WinPath::absolute() made, in either separator: it is not made absolute
// again (a project's sources, each looked at once).
FileVersion versionOfAbsolute(const QString& path, const QString& source);
std::optional<FileVersion> fileVersionOfAbsolute(const QString& path);

// Nanoseconds since the Unix epoch, for setting and showing times.
qint64 toUnixNanoseconds(FileTime time);
FileTime fromUnixNanoseconds(qint64 nanoseconds);

// Sets a file's last-modified time; false when it cannot. Tests and the demo set-up use it.
bool setLastModified(const QString& path, FileTime time);

} // namespace FileTimes
