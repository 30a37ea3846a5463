#include "FileTime.h"

#include "FsPath.h"
#include "MareldoError.h"
#include "WinPath.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#include <filesystem>

namespace {

using FileClock = std::filesystem::file_time_type::clock;

} // namespace

#ifdef Q_OS_UNIX
namespace {

struct Stat
{
    FileTime time;
    bool folder = false;
};

std::optional<Stat> statAt(const QString& path, int& error)
{
    struct stat info
    {
    };
    if (::stat(FsPath::bytes(path).constData(), &info) != 0) {
        error = errno;
        return std::nullopt;
    }
    // The file clock's count, so that these times compare with the other functions' ones.
    const auto system = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) +
            std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    const auto file = FileClock::from_sys(system);
    return Stat{
        FileTime{
            std::chrono::duration_cast<std::chrono::nanoseconds>(file.time_since_epoch()).count()},
        S_ISDIR(info.st_mode)};
}

// Most names are spelled as stored: one stat. Only a name that misses is looked up again
// without regard to case. `error` tells why there is nothing.
std::optional<Stat> statOf(const QString& text, int& error)
{
    error = ENOENT;
    if (const QString path = WinPath::absolute(text); !text.isEmpty() && !path.isEmpty()) {
        if (const auto found = statAt(path, error))
            return found;
    }
    if (error != ENOENT && error != ENOTDIR)
        return std::nullopt;
    const QString onDisk = WinPath::locateInOtherCase(text);
    if (onDisk.isEmpty()) {
        error = ENOENT;
        return std::nullopt;
    }
    return statAt(onDisk, error);
}

} // namespace
#endif

namespace FileTimes {

FileTime lastModified(const QString& text, const QString& source)
{
#ifdef Q_OS_UNIX
    int error = 0;
    if (const auto found = statOf(text, error))
        return found->time;
    throw MareldoError::fromSystem(std::error_code(error, std::generic_category()), source);
#else
    std::error_code error = std::make_error_code(std::errc::no_such_file_or_directory);
    std::filesystem::file_time_type time;
    if (const QString path = WinPath::absolute(text); !text.isEmpty() && !path.isEmpty())
        time = std::filesystem::last_write_time(FsPath::from(path), error);
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        const QString onDisk = WinPath::locate(text);
        if (onDisk.isEmpty())
            throw MareldoError::fromSystem(
                std::make_error_code(std::errc::no_such_file_or_directory), source);
        time = std::filesystem::last_write_time(FsPath::from(onDisk), error);
    }
    if (error)
        throw MareldoError::fromSystem(error, source);
    return FileTime{
        std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count()};
#endif
}

std::optional<FileTime> fileLastModified(const QString& text)
{
#ifdef Q_OS_UNIX
    int error = 0;
    const auto found = statOf(text, error);
    if (!found || found->folder)
        return std::nullopt;
    return found->time;
#else
    if (!WinPath::fileExists(text))
        return std::nullopt;
    try {
        return lastModified(text, QString());
    } catch (const MareldoError&) {
        return std::nullopt;
    }
#endif
}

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

bool setLastModified(const QString& path, FileTime time)
{
    std::error_code error;
    const std::filesystem::file_time_type fileTime{
        std::chrono::duration_cast<std::filesystem::file_time_type::duration>(
            std::chrono::nanoseconds(time.ticks))};
    std::filesystem::last_write_time(FsPath::from(path), fileTime, error);
    return !error;
}

} // namespace FileTimes
