/*
 * Fits a window, frame included, into a requested outer rectangle: place makes a first try with
 * the frame known so far, and frameMayHaveChanged corrects the client size at most once per
 * placement.
 */
#include "ui/OuterPlacement.h"

#include <QWidget>

QSize OuterPlacement::clientSize(QSize outer, QSize frame)
{
    return (outer - frame).expandedTo(QSize(0, 0));
}

QSize OuterPlacement::frameOf(const QWidget& window)
{
    return window.frameGeometry().size() - window.size();
}

void OuterPlacement::place(QWidget& window, const QRect& outer)
{
    m_outer = outer;
    m_frame = frameOf(window);
    m_client = clientSize(outer.size(), m_frame);
    // Set before the resize, whose event can lead straight back into frameMayHaveChanged.
    m_pending = true;
    window.resize(m_client);
    // A window's place is that of its frame's corner.
    window.move(outer.topLeft());
}

void OuterPlacement::frameMayHaveChanged(QWidget& window)
{
    if (!m_pending || window.isMinimized() || window.isMaximized())
        return;
    if (window.size() != m_client) {
        m_pending = false; // sized by the user or the window manager since
        return;
    }
    const QSize frame = frameOf(window);
    // Still pending here: the frame may turn up at a later call.
    if (frame == m_frame)
        return;
    m_frame = frame;
    m_client = clientSize(m_outer.size(), frame);
    m_pending = false;
    window.resize(m_client);
}
