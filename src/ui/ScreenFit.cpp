/*
 * Picks the screen area that shares the most pixels with a window, then shrinks the window to that
 * area and moves it inside.
 */
#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>

namespace ScreenFit {

namespace {

qint64 overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    // Widened before multiplying, so that the area cannot overflow an int.
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

} // namespace

QRect fit(const QRect& outer, const QList<QRect>& available, const QRect& fallback)
{
    QRect area = fallback;
    qint64 best = 0;
    for (const QRect& screen : available) {
        const qint64 common = overlap(outer, screen);
        // Strictly greater: on a tie the earlier screen stays, and with no overlap the fallback
        // does.
        if (common > best) {
            best = common;
            area = screen;
        }
    }
    if (!area.isValid())
        return outer;
    const QSize size = outer.size().boundedTo(area.size());
    // QRect's right() is left + width - 1, hence the + 1: in an area 1920 wide from 0, a window of
    // 800 gets a left of at most 1120. Bounding the size first keeps the upper limit from falling
    // below the lower.
    const int left = std::clamp(outer.left(), area.left(), area.right() + 1 - size.width());
    const int top = std::clamp(outer.top(), area.top(), area.bottom() + 1 - size.height());
    return {QPoint(left, top), size};
}

QRect fitOnScreens(const QRect& outer)
{
    QList<QRect> available;
    for (const QScreen* screen : QGuiApplication::screens())
        available.append(screen->availableGeometry());
    const QScreen* primary = QGuiApplication::primaryScreen();
    return fit(outer, available, primary ? primary->availableGeometry() : QRect());
}

} // namespace ScreenFit
