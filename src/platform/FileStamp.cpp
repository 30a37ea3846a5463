#include "platform/FileStamp.h"

#include "platform/FsPath.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <chrono>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace FileStamps {

std::optional<FileStamp> of(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat info
    {
    };
    if (::stat(FsPath::bytes(path).constData(), &info) != 0)
        return std::nullopt;
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return FileStamp{qint64(info.st_size), ns(info.st_mtim), ns(info.st_ctim), quint64(info.st_dev),
                     quint64(info.st_ino)};
#else
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const auto ns = [](const QDateTime& t) { return t.toMSecsSinceEpoch() * 1'000'000; };
    return FileStamp{info.size(), ns(info.lastModified()), ns(info.metadataChangeTime()), 0, 0};
#endif
}

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool isRecent(const FileStamp& stamp, qint64 seenAtNs)
{
    constexpr qint64 margin = 2'000'000'000;
    // A time ahead of the clock (clock skew, a share whose clock runs ahead) says nothing about a
    // write in progress, and taking it as one would read a list again for every entry.
    const auto recent = [seenAtNs](qint64 time) {
        return time >= seenAtNs - margin && time <= seenAtNs;
    };
    return recent(stamp.modifiedNs) || recent(stamp.changedNs);
}

} // namespace FileStamps
