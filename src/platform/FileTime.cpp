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

namespace FileTimes {

FileTime lastModified(const QString& text, const QString& source)
{
#ifdef Q_OS_UNIX
    // Most names are spelled as stored: one stat. Only a name that misses is looked up again
    // without regard to case.
    const auto statTime = [](const QString& path, int& error) -> std::optional<FileTime> {
        struct stat info
        {
        };
        if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
            error = errno;
            return std::nullopt;
        }
        // The file clock's count, so that these times compare with the other functions' ones.
        const auto system = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(info.st_mtim.tv_sec) +
                std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
        const auto file = FileClock::from_sys(system);
        return FileTime{
            std::chrono::duration_cast<std::chrono::nanoseconds>(file.time_since_epoch()).count()};
    };
    int error = ENOENT;
    if (const QString path = WinPath::absolute(text); !text.isEmpty() && !path.isEmpty()) {
        if (const auto time = statTime(path, error))
            return *time;
    }
    if (error == ENOENT || error == ENOTDIR) {
        const QString onDisk = WinPath::locate(text);
        if (onDisk.isEmpty())
            throw MareldoError::fromSystem(
                std::make_error_code(std::errc::no_such_file_or_directory), source);
        if (const auto time = statTime(onDisk, error))
            return *time;
    }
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
