#include "platform/OutputLogLock.h"

#include "platform/OutputLog.h"
#include "platform/PathLookup.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <chrono>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace {

using namespace std::chrono_literals;

// QLockFile writes its content right after it makes the file: a lock that cannot be read yet
// is given this long to be written before it counts as left by a run that died.
constexpr auto kBeingWritten = 1000ms;

QString lockPathFor(const OutputLog& log)
{
    const QString target = PathLookup::writeTarget(log.path());
    return (target.isEmpty() ? log.path() : target) + QStringLiteral(".lock");
}

bool processExists(qint64 pid)
{
#ifdef Q_OS_WIN
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    // Another user's process exists too, though it may not be signalled.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
#endif
}

// What the lock file beside the log says of its holder.
struct Holder
{
    bool exists = false;
    bool readable = false; // it names a process
    qint64 pid = 0;
    QString host;

    static Holder of(const QLockFile& lock)
    {
        Holder holder;
        const QFileInfo file(lock.fileName());
        holder.exists = file.exists() || file.isSymLink();
        QString application;
        holder.readable =
            holder.exists && lock.getLockInfo(&holder.pid, &holder.host, &application);
        // Still being written by the run that just made it?
        const auto age =
            std::chrono::milliseconds(file.lastModified().msecsTo(QDateTime::currentDateTime()));
        if (holder.exists && !holder.readable && age >= 0ms && age < kBeingWritten) {
            QThread::msleep(static_cast<unsigned long>((kBeingWritten - age).count()));
            return of(lock);
        }
        return holder;
    }

    bool onThisMachine() const { return host.isEmpty() || host == QSysInfo::machineHostName(); }

    // Only a process of this machine can be shown to have ended; one on another machine
    // sharing the folder is taken as alive.
    bool provablyGone() const { return readable && onThisMachine() && !processExists(pid); }

    QString whyLeft(const QString& path) const
    {
        if (readable)
            return QStringLiteral("process %1, which made it, no longer runs").arg(pid);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("it cannot be read: %1").arg(file.errorString());
        return file.size() == 0 ? QStringLiteral("it is empty")
                                : QStringLiteral("it names no process");
    }
};

} // namespace

OutputLogLock::OutputLogLock(const OutputLog& log) : m_lock(lockPathFor(log))
{
    // A build may take a quarter of an hour: the lock must not age out while its holder lives.
    m_lock.setStaleLockTime(0);
}

bool OutputLogLock::removeLeftLock(const QString& why)
{
    // Two runs that both find the lock left behind must not both remove it: the second would
    // remove the first one's new lock.
    QLockFile removing(m_lock.fileName() + QStringLiteral(".rmlock"));
    removing.setStaleLockTime(0);
    if (!removing.tryLock(0) && removing.error() == QLockFile::LockFailedError)
        return true; // another run is taking it over: try again as if it held the log
    // (Where not even that lock can be made, removing the left one fails too, and says why.)
    const Holder again = Holder::of(m_lock);
    if (!again.exists || (again.readable && !again.provablyGone()))
        return true;
    if (m_lock.removeStaleLockFile() || !QFileInfo(m_lock.fileName()).exists()) {
        m_takenOver = QStringLiteral("the lock %1 was left behind (%2): taken over")
                          .arg(m_lock.fileName(), why);
        return true;
    }
    QFile left(m_lock.fileName());
    left.remove(); // for the system's own words
    m_problem = QStringLiteral("the lock %1 was left behind (%2) and cannot be removed: %3")
                    .arg(m_lock.fileName(), why, left.errorString());
    return false;
}

OutputLogLock::Result OutputLogLock::tryLock()
{
    m_takenOver.clear();
    m_problem.clear();
    const Holder holder = Holder::of(m_lock);
    if (holder.exists && (!holder.readable || holder.provablyGone()) &&
        !removeLeftLock(holder.whyLeft(m_lock.fileName())))
        return Result::CannotTakeOver;
    m_lock.tryLock(0);
    return result();
}

OutputLogLock::Result OutputLogLock::lock()
{
    auto pause = 50ms;
    for (;;) {
        const Result now = tryLock();
        if (now != Result::Busy)
            return now;
        QThread::msleep(static_cast<unsigned long>(pause.count()));
        pause = std::min<std::chrono::milliseconds>(pause * 2, 1000ms);
    }
}

OutputLogLock::Result OutputLogLock::result() const
{
    if (m_lock.isLocked())
        return Result::Held;
    return m_lock.error() == QLockFile::LockFailedError ? Result::Busy : Result::Unavailable;
}
