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

// A pipe and a link to /dev/zero, made in a test's folder: names that are no regular file, which
// Mareldo refuses to read. A Windows folder holds neither, so there a folder of that name is made,
// which Mareldo refuses in the same way.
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

// While one lives, replacing the file at `path` fails: on POSIX writing stops after
// `bytes` bytes (a file size limit, which holds even for root); on Windows the file is held open
// so that it cannot be replaced.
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
