#pragma once

#include <QtMath>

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

} // namespace Twips
