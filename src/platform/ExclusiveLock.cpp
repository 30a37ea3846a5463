#include "platform/ExclusiveLock.h"

#include "platform/FsPath.h"

#include <utility>

#ifdef Q_OS_WIN
#include <QDir>

#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

ExclusiveLock::ExclusiveLock(QString path) : m_path(std::move(path)) {}

#ifdef Q_OS_WIN
ExclusiveLock::~ExclusiveLock()
{
    if (m_handle)
        CloseHandle(m_handle);
}

bool ExclusiveLock::tryTake()
{
    if (m_handle)
        return true;
    // Shared with nobody: a second opener is refused while this handle is open, and the file
    // goes with the last handle.
    const HANDLE handle =
        CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(m_path).utf16()),
                    GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    m_handle = handle;
    return true;
}
#else
ExclusiveLock::~ExclusiveLock()
{
    if (m_fd < 0)
        return;
    // Removed while still held: whoever opens the name next makes a new file.
    ::unlink(FsPath::bytes(m_path).constData());
    ::close(m_fd);
}

bool ExclusiveLock::tryTake()
{
    if (m_fd >= 0)
        return true;
    const QByteArray name = FsPath::bytes(m_path);
    // Read-only is enough to lock, and lets another user's run open the file.
    const int fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat held
    {
    };
    struct stat there
    {
    };
    // The holder before may have removed the file as it let go: a lock on a file no longer at
    // the name locks nothing, and the next try opens the name again.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 ||
        ::stat(name.constData(), &there) != 0 || held.st_dev != there.st_dev ||
        held.st_ino != there.st_ino) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}
#endif
