/*
 * Opens the window's optional session, lends its check to the window, and in finish() withdraws,
 * saves and destroys it; the destructor's repeat call then finds no session.
 */
#include "ui/ExactCheckScope.h"

#include "builder/ExactSession.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"
#include "ui/MainWindowContext.h"

ExactCheckScope::ExactCheckScope(MainWindowContext& window)
    : m_window(window), m_session(window.exactSession())
{
    if (!m_session)
        return;
    tell(m_session->open(ExactSession::kWindowWaitMs));
    m_window.useExactCheck(m_session->check());
}

ExactCheckScope::~ExactCheckScope()
{
    finish();
}

ExactCheck* ExactCheckScope::check() const
{
    return m_session ? m_session->check() : nullptr;
}

void ExactCheckScope::finish()
{
    if (!m_session)
        return;
    // The window must drop its raw pointer before the session that supplied it is destroyed below.
    m_window.useExactCheck(nullptr);
    const QString line = m_session->save();
    m_session.reset();
    tell(line);
}

void ExactCheckScope::tell(const QString& line) const
{
    if (line.isEmpty())
        return;
    try {
        m_window.log().append(line);
    } catch (const MareldoError&) {
        // The command's own lines fail on the same log, and are told.
    }
}
