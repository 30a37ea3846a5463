#include "platform/FileStamp.h"

#include "platform/LookupScope.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <chrono>

namespace FileStamps {

std::optional<FileStamp> of(const QString& path)
{
#ifdef Q_OS_UNIX
    // The stat a look-up of the same path made in the scope in force answers.
    const LookupScope::Look seen = LookupScope::look(path);
    if (seen.kind == LookupScope::Kind::Missing)
        return std::nullopt;
    return seen.stamp;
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
