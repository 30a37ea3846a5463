#pragma once

#include <QLockFile>
#include <QString>

class OutputLog;

// Holds the output log for the whole of one long command. Each build reads its result from the
// part of the log written since it began: a second run sharing the log (the default one is one
// per installation) would delete it or write into that part and turn a failure into a success.
// The lock is a file beside the log; a holder that died leaves a lock the next run takes over.
class OutputLogLock
{
public:
    enum class Result {
        Held,       // this command owns the log
        Busy,       // another run holds it
        Unavailable // no lock can be made there (the log's own errors will tell why)
    };

    explicit OutputLogLock(const OutputLog& log);

    Result tryLock();
    // Waits for as long as another run holds the log.
    Result lock();

private:
    Result result() const;

    QLockFile m_lock;
};
