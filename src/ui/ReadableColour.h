#pragma once

#include <QColor>
#include <QPalette>

// A colour that stands out from the text and still reads on the palette's text background,
// light or dark: contrast ratios as the accessibility guidelines define them.
class ReadableColour
{
public:
    static constexpr qreal kMinimumContrast = 4.5;

    // From 1 (the same) to 21 (black on white), whichever of the two is lighter.
    static qreal contrastRatio(const QColor& a, const QColor& b);

    // `wanted` when it reads on the palette's background (the base of text, or a window's);
    // otherwise the nearest colour towards the palette's own text colour there that does.
    static QColor on(const QPalette& palette, const QColor& wanted,
                     QPalette::ColorRole background = QPalette::Base);

    // The dark red of the failure lines, made readable on the palette.
    static QColor failure(const QPalette& palette);

private:
    static qreal luminance(const QColor& colour);
};
