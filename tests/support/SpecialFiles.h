#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include "FileSizeLimit.h"

#include <sys/stat.h>
#endif

// Fixtures for reads that must be refused. makePipe makes a named pipe, makeEndlessLink a
// symbolic link to /dev/zero; on Windows each makes a subfolder under the name instead.
inline bool makePipe(const QString& path)
{
#ifdef Q_OS_WIN
    return QDir().mkpath(path);
#else
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#endif
}

inline bool makeEndlessLink(const QString& path)
{
#ifdef Q_OS_WIN
    return QDir().mkpath(path);
#else
    return QFile::link(QStringLiteral("/dev/zero"), path);
#endif
}

// A fixture for writes that must fail: while the object lives, the file at `path` cannot be
// replaced. POSIX: RLIMIT_FSIZE is lowered to `bytes`, which binds root as well. Windows: a handle
// on the file that shares no write access.
class FailingWrites
{
public:
    FailingWrites(const QString& path, qint64 bytes)
#ifdef Q_OS_WIN
        : m_held(
              CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                          GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr))
#else
        : m_limit(static_cast<rlim_t>(bytes))
#endif
    {
#ifdef Q_OS_WIN
        Q_UNUSED(bytes);
#else
        Q_UNUSED(path);
#endif
    }
#ifdef Q_OS_WIN
    ~FailingWrites()
    {
        if (m_held != INVALID_HANDLE_VALUE)
            CloseHandle(m_held);
    }
#endif
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
#ifdef Q_OS_WIN
    HANDLE m_held;
#else
    FileSizeLimit m_limit;
#endif
};
