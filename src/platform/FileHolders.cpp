/*
 * Answers who keeps a file from being written. The constructor lists the Wine processes found in
 * /proc once, and holderOf() checks a path against that list, so a Wine process started later is
 * not seen. On Windows no list is made: a trial open that shares nothing gives the answer.
 */
#include "platform/FileHolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN

// A name /proc gives a process of Wine: its server, its loader, or a Windows program.
bool isWineProcess(const QString& comm)
{
    const QString name = comm.trimmed();
    return name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("wine"));
}

QString commOf(const QString& pidFolder)
{
    QFile comm(pidFolder + QStringLiteral("/comm"));
    return comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
}

// A module a Windows program loaded is mapped.
bool hasMapped(const QString& pidFolder, const QString& target)
{
    QFile maps(pidFolder + QStringLiteral("/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    // A line of maps ends with the mapped file's path, so the raw bytes are compared with the
    // line's end once its newline is trimmed.
    const QByteArray wanted = QFile::encodeName(target);
    for (QByteArray line = maps.readLine(); !line.isEmpty(); line = maps.readLine()) {
        if (line.trimmed().endsWith(wanted))
            return true;
    }
    return false;
}

bool hasOpen(const QString& pidFolder, const QString& target)
{
    const QDir fds(pidFolder + QStringLiteral("/fd"));
    for (const QString& fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        // Each entry of fd is a link to the open file's full path, so the target must be canonical
        // to match. A folder that cannot be read lists nothing and counts as not open.
        if (QFile::symLinkTarget(fds.filePath(fd)) == target)
            return true;
    }
    return false;
}

QString lockHolderOf(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QString holder;
    struct flock wanted
    {
    };
    // The length stays 0, which for fcntl means to the end of the file, so a lock on any part of
    // it is found.
    wanted.l_type = F_WRLCK;
    wanted.l_whence = SEEK_SET;
    // F_GETLK takes no lock: it overwrites the struct with a lock in the way, or sets F_UNLCK when
    // there is none. flock has no such query, so that lock is really taken for a moment and let
    // go.
    if (::fcntl(fd, F_GETLK, &wanted) == 0 && wanted.l_type != F_UNLCK) {
        holder = QStringLiteral("process %1 (a lock on it)").arg(wanted.l_pid);
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            holder = QStringLiteral("another program (a lock on it)");
    } else {
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return holder;
}

#endif

} // namespace

FileHolders::FileHolders()
{
#ifndef Q_OS_WIN
    const QString self = QString::number(::getpid());
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        pid.toLongLong(&number);
        // Entries such as "meminfo" or "self" are not processes.
        if (!number || pid == self)
            continue;
        const QString folder = proc.filePath(pid);
        if (const QString name = commOf(folder); isWineProcess(name))
            m_wineProcesses.append({folder, name});
    }
#endif
}

std::optional<FileHolders::Holder> FileHolders::holderOf(const QString& path) const
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
#ifdef Q_OS_WIN
    const std::wstring wide = QDir::toNativeSeparators(info.absoluteFilePath()).toStdWString();
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return std::nullopt;
    }
    const DWORD error = GetLastError();
    // Other failures, such as a denied access, do not show a holder.
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION)
        return std::nullopt;
    return Holder{QStringLiteral("another program")};
#else
    if (QString holder = lockHolderOf(path); !holder.isEmpty())
        return Holder{holder};
    const QString target = info.canonicalFilePath();
    const auto named = [](const Process& process) {
        return QStringLiteral("process %1 (%2)")
            .arg(QFileInfo(process.folder).fileName(), process.name);
    };
    // All processes are checked for a mapping before any for an open file, so a certain holder is
    // named ahead of an uncertain one.
    for (const Process& process : m_wineProcesses) {
        if (hasMapped(process.folder, target))
            return Holder{named(process)};
    }
    for (const Process& process : m_wineProcesses) {
        if (hasOpen(process.folder, target))
            return Holder{named(process), false};
    }
    return std::nullopt;
#endif
}
