#include "ui/PaintPacing.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

PaintPacing::PaintPacing(QWidget* window, std::chrono::milliseconds every)
    : m_window(window), m_every(every)
{
    m_later.setSingleShot(true);
    connect(&m_later, &QTimer::timeout, this, &PaintPacing::askForPaint);
    if (m_window)
        m_window->installEventFilter(this);
}

PaintPacing::~PaintPacing()
{
    if (!m_window)
        return;
    m_window->removeEventFilter(this);
    // What was held back is painted as soon as the loop turns.
    if (m_held)
        askForPaint();
}

bool PaintPacing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || event->type() != QEvent::UpdateRequest)
        return false;
    const auto every = m_every.count();
    if (m_sinceLastPaint.isValid() && !m_sinceLastPaint.hasExpired(every)) {
        // The window keeps what is to be painted, and asks no more until a request is answered.
        m_held = true;
        if (!m_later.isActive())
            m_later.start(
                static_cast<int>(std::max<qint64>(every - m_sinceLastPaint.elapsed(), 1)));
        return true;
    }
    m_held = false;
    m_sinceLastPaint.start();
    return false;
}

void PaintPacing::askForPaint()
{
    if (m_window)
        QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest),
                                    Qt::LowEventPriority);
}
