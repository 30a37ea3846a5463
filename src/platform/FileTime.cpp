#include "platform/FileTime.h"

#include "platform/FsPath.h"
#include "platform/LookupScope.h"
#include "platform/MareldoError.h"
#include "platform/PathLookup.h"
#include "platform/WinPath.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <optional>

#ifdef Q_OS_WIN
#include <QDir>

#include <windows.h>
#endif
#include <filesystem>

namespace {

using FileClock = std::filesystem::file_time_type::clock;

// Carries the folder flag beside the version because only some callers refuse folders: version
// accepts them, fileVersion does not.
struct Stat
{
    FileVersion version;
    bool folder = false;
};

} // namespace

#ifdef Q_OS_UNIX
namespace {

using SystemError = int;
// The error reported when no system call was made or the second lookup found nothing; isMissing
// must accept it, or statOf would stop before that lookup.
constexpr SystemError kMissing = ENOENT;

// ENOTDIR belongs here too: it comes when a part of the path before the last is a file, so the
// name cannot exist as spelled.
bool isMissing(SystemError error)
{
    return error == ENOENT || error == ENOTDIR;
}

// A name the system does not find as spelt is looked for in other letter case.
QString locateAgain(const QString& text)
{
    return PathLookup::locateInOtherCase(text);
}

std::optional<Stat> statAt(const QString& path, int& error)
{
    // The stat a look-up of the same path made in the scope in force answers; a source's own
    // look is not kept, as no other step asks for it again.
    const LookupScope::Look seen = LookupScope::peek(path);
    if (seen.kind == LookupScope::Kind::Missing) {
        error = seen.error;
        return std::nullopt;
    }
    // The file clock's count, so that these times compare with the other functions' ones.
    const auto system = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds(seen.stamp.modifiedNs)));
    const auto file = FileClock::from_sys(system);
    return Stat{
        {FileTime{
             std::chrono::duration_cast<std::chrono::nanoseconds>(file.time_since_epoch()).count()},
         seen.stamp.size},
        seen.kind == LookupScope::Kind::Folder};
}

} // namespace
#endif

#ifdef Q_OS_WIN
namespace {

// The C++ library of mingw reads and sets file times to the second; the system keeps them to
// 100 ns, and a source saved within the second of its build must still count as newer.
constexpr qint64 kUnixEpochIn100ns = 116'444'736'000'000'000LL; // from 1601-01-01

// Points into the string's own buffer, so it holds only while the string lives; a temporary will
// do within the one call that reads it.
const wchar_t* wide(const QString& native)
{
    return reinterpret_cast<const wchar_t*>(native.utf16());
}

// One second after the Unix epoch is tick 116,444,736,010,000,000; less the offset that leaves
// 10,000,000 ticks, times 100 is 1,000,000,000 ns. Earlier times come out negative, which is why
// the subtraction is signed.
qint64 unixNanoseconds(const FILETIME& time)
{
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    const quint64 ticks = (quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (qint64(ticks) - kUnixEpochIn100ns) * 100;
}

using SystemError = DWORD;
constexpr SystemError kMissing = ERROR_FILE_NOT_FOUND;

std::optional<Stat> statAt(const QString& path, DWORD& error)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(wide(QDir::toNativeSeparators(path)), GetFileExInfoStandard, &data)) {
        error = GetLastError();
        return std::nullopt;
    }
    return Stat{{FileTimes::fromUnixNanoseconds(unixNanoseconds(data.ftLastWriteTime)),
                 qint64((quint64(data.nFileSizeHigh) << 32) | data.nFileSizeLow)},
                (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
}

// These mean that the name leads nowhere as spelled, which is worth a second lookup; other errors,
// such as denied access, are final.
bool isMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH;
}

QString locateAgain(const QString& text)
{
    return PathLookup::locate(text);
}

} // namespace
#endif

namespace {

// Most names are spelled as stored: one look. Only a name that misses is looked up again.
// `error` tells why there is nothing. A text known to be absolute already is not made so again.
std::optional<Stat> statOf(const QString& text, SystemError& error, bool isAbsolute = false)
{
    error = kMissing;
    if (const QString path = isAbsolute ? text : WinPath::absolute(text);
        !text.isEmpty() && !path.isEmpty()) {
        if (const auto found = statAt(path, error))
            return found;
    }
    if (!isMissing(error))
        return std::nullopt;
    const QString onDisk = locateAgain(text);
    if (onDisk.isEmpty()) {
        error = kMissing;
        return std::nullopt;
    }
    return statAt(onDisk, error);
}

FileVersion versionOrThrow(const std::optional<Stat>& found, SystemError error,
                           const QString& source)
{
    if (found)
        return found->version;
#ifdef Q_OS_UNIX
    throw MareldoError::fromSystem(std::error_code(error, std::generic_category()), source);
#else
    if (isMissing(error))
        throw MareldoError::fromSystem(std::make_error_code(std::errc::no_such_file_or_directory),
                                       source);
    throw MareldoError::fromSystem(std::error_code(int(error), std::system_category()), source);
#endif
}

std::optional<FileVersion> fileOnly(const std::optional<Stat>& found)
{
    if (!found || found->folder)
        return std::nullopt;
    return found->version;
}

} // namespace

namespace FileTimes {

// Throws as version does, and accepts a folder just as well.
FileTime lastModified(const QString& text, const QString& source)
{
    return version(text, source).time;
}

FileVersion version(const QString& text, const QString& source)
{
    SystemError error = 0;
    const auto found = statOf(text, error);
    return versionOrThrow(found, error, source);
}

FileVersion versionOfAbsolute(const QString& path, const QString& source)
{
    SystemError error = 0;
    const auto found = statOf(path, error, true);
    return versionOrThrow(found, error, source);
}

std::optional<FileTime> fileLastModified(const QString& text)
{
    if (const std::optional<FileVersion> found = fileVersion(text))
        return found->time;
    return std::nullopt;
}

std::optional<FileVersion> fileVersion(const QString& text)
{
    SystemError error = 0;
    return fileOnly(statOf(text, error));
}

std::optional<FileVersion> fileVersionOfAbsolute(const QString& path)
{
    SystemError error = 0;
    return fileOnly(statOf(path, error, true));
}

// The inverse of fromUnixNanoseconds, up to the resolution of the clocks: where the system clock
// counts in 100 ns, 1,234 ns comes back as 1,200.
qint64 toUnixNanoseconds(FileTime time)
{
    const std::filesystem::file_time_type fileTime{std::chrono::nanoseconds(time.ticks)};
    const auto system = FileClock::to_sys(fileTime);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(system.time_since_epoch()).count();
}

FileTime fromUnixNanoseconds(qint64 nanoseconds)
{
    const std::chrono::system_clock::time_point system{
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds(nanoseconds))};
    const auto fileTime = FileClock::from_sys(system);
    return FileTime{
        std::chrono::duration_cast<std::chrono::nanoseconds>(fileTime.time_since_epoch()).count()};
}

// Takes the path as it is spelled, without the second lookup that reading does, and answers false
// on failure instead of throwing.
bool setLastModified(const QString& path, FileTime time)
{
#ifdef Q_OS_WIN
    // unixNanoseconds run backwards: 1,000,000,000 ns is 10,000,000 ticks plus the offset. The
    // division drops what is finer than 100 ns, so a time read back can differ from the one set.
    const qint64 ticks = toUnixNanoseconds(time) / 100 + kUnixEpochIn100ns;
    FILETIME written;
    written.dwLowDateTime = DWORD(quint64(ticks) & 0xFFFFFFFFu);
    written.dwHighDateTime = DWORD(quint64(ticks) >> 32);
    // Folders open only with backup semantics.
    const HANDLE file = CreateFileW(wide(QDir::toNativeSeparators(path)), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // CreateFileW signals failure with this value and not with null, so a null test would let a
    // bad handle through to SetFileTime.
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // The two null arguments leave the creation and access times as they are.
    const bool set = SetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
    return set;
#else
    std::error_code error;
    const std::filesystem::file_time_type fileTime{
        std::chrono::duration_cast<std::filesystem::file_time_type::duration>(
            std::chrono::nanoseconds(time.ticks))};
    // The overload with an error code does not throw for a system error, which keeps the answer a
    // plain false as on Windows.
    std::filesystem::last_write_time(FsPath::from(path), fileTime, error);
    return !error;
#endif
}

} // namespace FileTimes
