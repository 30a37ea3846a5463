#pragma once

#include <QLockFile>
#include <QString>

class OutputLog;

// Holds the output log for the whole of one long command. Each build reads its result from the
// part of the log written since it began: a second run sharing the log (the default one is one
// per installation) would delete it or write into that part and turn a failure into a success.
// The lock is a file beside the log. A lock whose holder cannot be shown alive (it names a
// process of this machine that no longer runs, or it cannot be read at all: empty, garbled,
// refused) is taken over, and takenOver() says why; one that cannot be taken over is an error.
class OutputLogLock
{
public:
    enum class Result {
        Held,           // this command owns the log
        Busy,           // another run holds it
        CannotTakeOver, // a lock left by a run that ended cannot be removed (problem() says why)
        Unavailable     // no lock can be made there (the log's own errors will tell why)
    };

    explicit OutputLogLock(const OutputLog& log);

    Result tryLock();
    // Waits for as long as a live run holds the log.
    Result lock();

    QString lockPath() const { return m_lock.fileName(); }
    // Why a lock left behind was taken over by the last tryLock() or lock(); empty when none was.
    const QString& takenOver() const { return m_takenOver; }
    // After CannotTakeOver: the lock file and why it stays.
    const QString& problem() const { return m_problem; }

private:
    Result result() const;
    bool removeLeftLock(const QString& why);

    QLockFile m_lock;
    QString m_takenOver;
    QString m_problem;
};
