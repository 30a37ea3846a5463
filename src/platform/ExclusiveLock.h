#pragma once

#include <QString>

// A lock named by a file that one holder of the machine has at a time, let go by the system when
// the holder closes it or ends, however it ends: a lock left by a run that crashed is free at
// once, and taking one writes nothing and waits on no disk. The file is removed when the lock is
// let go.
class ExclusiveLock
{
public:
    explicit ExclusiveLock(QString path);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

    // Takes the lock when nobody holds it, without waiting; true once this object holds it.
    bool tryTake();

private:
    QString m_path;
#ifdef Q_OS_WIN
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};
