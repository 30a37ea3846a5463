#include "ui/LongCommand.h"

#include "platform/OutputLog.h"
#include "ui/LocalizedTexts.h"
#include "ui/MainWindowContext.h"
#include "ui/Prompts.h"

LongCommand::LongCommand(MainWindowContext& window)
    : m_window(window), m_logLock(window.log()),
      m_ownsLog(m_logLock.tryLock() != OutputLogLock::Result::Busy)
{
    m_window.setLongCommandRunning(true);
    if (!m_ownsLog)
        m_window.prompts().message(
            LocalizedTexts::text(LocalizedTexts::LogBusy).arg(m_window.log().path()),
            Prompts::Icon::Information);
}

LongCommand::~LongCommand()
{
    m_window.setLongCommandRunning(false);
}
