#include "platform/OutputLogLock.h"

#include "platform/OutputLog.h"
#include "platform/PathLookup.h"

namespace {

QString lockPathFor(const OutputLog& log)
{
    const QString target = PathLookup::writeTarget(log.path());
    return (target.isEmpty() ? log.path() : target) + QStringLiteral(".lock");
}

} // namespace

OutputLogLock::OutputLogLock(const OutputLog& log) : m_lock(lockPathFor(log))
{
    // A build may take a quarter of an hour: the lock must not age out while its holder lives.
    m_lock.setStaleLockTime(0);
}

OutputLogLock::Result OutputLogLock::tryLock()
{
    m_lock.tryLock(0);
    return result();
}

OutputLogLock::Result OutputLogLock::lock()
{
    m_lock.lock();
    return result();
}

OutputLogLock::Result OutputLogLock::result() const
{
    if (m_lock.isLocked())
        return Result::Held;
    return m_lock.error() == QLockFile::LockFailedError ? Result::Busy : Result::Unavailable;
}
