/*
 * Raises the window's running flag and tries the log lock for the object's lifetime; callers test
 * ownsLog() before working.
 */
#include "ui/LongCommand.h"

#include "platform/OutputLog.h"
#include "ui/LocalizedTexts.h"
#include "ui/MainWindowContext.h"
#include "ui/Prompts.h"

#include <cstdio>

LongCommand::LongCommand(MainWindowContext& window) : m_window(window), m_logLock(window.log())
{
    // Set before any message is shown, so commands that test the flag are refused meanwhile.
    m_window.setLongCommandRunning(true);
    const OutputLogLock::Result result = m_logLock.tryLock();
    // The window has no log of its own to say it in: its terminal is told.
    if (!m_logLock.takenOver().isEmpty())
        std::fprintf(stderr, "mareldo: %s\n", qPrintable(m_logLock.takenOver()));
    // Unavailable also lets the command run, though no lock is held.
    m_ownsLog =
        result == OutputLogLock::Result::Held || result == OutputLogLock::Result::Unavailable;
    if (result == OutputLogLock::Result::Busy)
        m_window.prompts().message(
            LocalizedTexts::text(LocalizedTexts::LogBusy).arg(m_window.log().path()),
            Prompts::Icon::Information);
    if (result == OutputLogLock::Result::CannotTakeOver)
        m_window.prompts().message(m_logLock.problem(), Prompts::Icon::Error);
}

LongCommand::~LongCommand()
{
    // The flag is not counted, so a nested LongCommand would clear it early.
    m_window.setLongCommandRunning(false);
}
