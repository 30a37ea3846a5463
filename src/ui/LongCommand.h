#pragma once

#include "platform/OutputLogLock.h"

class MainWindowContext;

// Marks a long command for as long as it runs, and holds the output log for it. When another
// Mareldo holds the log, or a lock left behind cannot be removed, the user is told and ownsLog()
// is false: the command must not start.
class LongCommand
{
public:
    explicit LongCommand(MainWindowContext& window);
    ~LongCommand();
    LongCommand(const LongCommand&) = delete;
    LongCommand& operator=(const LongCommand&) = delete;

    bool ownsLog() const { return m_ownsLog; }

private:
    MainWindowContext& m_window;
    OutputLogLock m_logLock;
    bool m_ownsLog = false;
};
