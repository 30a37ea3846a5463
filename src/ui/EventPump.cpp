#include "ui/EventPump.h"

#include "platform/MareldoError.h"
#include "platform/OutputLogBatch.h"

#include <QCoreApplication>

namespace {

// Well under what a user notices, and a screen's frame or two.
constexpr qint64 kTurnEveryMs = 25;

} // namespace

void EventPump::turn()
{
    if (m_sinceLastTurn.isValid() && !m_sinceLastTurn.hasExpired(kTurnEveryMs))
        return;
    // The log pane reads the log when the loop runs. A failure to write is not this turn's to
    // report: what is left is written again, and reported, when the command's batch ends.
    try {
        OutputLogBatch::flushInForce();
    } catch (const MareldoError&) { // NOLINT(bugprone-empty-catch)
    }
    QCoreApplication::processEvents();
    m_sinceLastTurn.start();
}
