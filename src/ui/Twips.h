#pragma once

#include <QtMath>
#include <QWidget>

// Window geometry is kept in twips, 1440 to the logical inch (15 to a pixel at 96 dpi).
namespace Twips {

inline int toPixels(int twips, qreal dpi)
{
    return qRound(twips * dpi / 1440.0);
}

inline int fromPixels(int pixels, qreal dpi)
{
    return qRound(pixels * 1440.0 / dpi);
}

// Twips to pixels on a widget's screen.
class Scale
{
public:
    explicit Scale(const QWidget& widget) : m_dpi(widget.logicalDpiX()) {}
    int operator()(int twips) const { return toPixels(twips, m_dpi); }

private:
    qreal m_dpi;
};

// A dialog of a fixed size, with a title and a close button.
inline constexpr Qt::WindowFlags kFixedDialog = Qt::Dialog | Qt::CustomizeWindowHint |
                                                Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                Qt::MSWindowsFixedSizeDialogHint;

} // namespace Twips
