#include "FileTime.h"

#include "FsPath.h"
#include "MareldoError.h"
#include "WinPath.h"

#include <chrono>
#include <filesystem>

namespace {

using FileClock = std::filesystem::file_time_type::clock;

} // namespace

namespace FileTimes {

FileTime lastModified(const QString& text, const QString& source)
{
    // Most names are spelled as stored: one stat. Only a name that misses is looked up again
    // without regard to case.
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
