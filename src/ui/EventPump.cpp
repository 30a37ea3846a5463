#include "ui/EventPump.h"

#include <QCoreApplication>

namespace {

// Well under what a user notices, and a screen's frame or two.
constexpr qint64 kTurnEveryMs = 25;

} // namespace

void EventPump::turn()
{
    if (m_sinceLastTurn.isValid() && !m_sinceLastTurn.hasExpired(kTurnEveryMs))
        return;
    QCoreApplication::processEvents();
    m_sinceLastTurn.start();
}
