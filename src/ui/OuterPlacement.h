#pragma once

#include <QRect>

class QWidget;

// Places a top-level window by its outer geometry, the window manager's frame included. Until
// the window is first shown the frame is often unknown (taken as none), so the client first gets
// the whole outer size; once the frame turns up the client is made smaller so that the outer
// size is the one asked for. A size given meanwhile by anyone else ends that correction.
class OuterPlacement
{
public:
    void place(QWidget& window, const QRect& outer);

    // To be called whenever the window moves or changes size: the frame may have become known.
    void frameMayHaveChanged(QWidget& window);

private:
    // The client size that gives the outer size with the given frame; never below zero.
    static QSize clientSize(QSize outer, QSize frame);
    static QSize frameOf(const QWidget& window);

    QRect m_outer;
    QSize m_frame;  // the frame the client size was worked out with
    QSize m_client; // the client size set for it
    bool m_pending = false;
};
