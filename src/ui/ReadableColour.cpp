#include "ui/ReadableColour.h"

#include <QtMath>

qreal ReadableColour::luminance(const QColor& colour)
{
    const auto linear = [](qreal channel) {
        return channel <= 0.04045 ? channel / 12.92 : qPow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

qreal ReadableColour::contrastRatio(const QColor& a, const QColor& b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableColour::on(const QPalette& palette, const QColor& wanted,
                          QPalette::ColorRole background)
{
    const QColor base = palette.color(background);
    const QColor text =
        palette.color(background == QPalette::Base ? QPalette::Text : QPalette::WindowText);
    // The text colour itself reads on its base in any sane palette, so moving towards it in small
    // steps finds the least change of hue that reads; a palette whose text does not read gets
    // its own text colour, the best it has.
    constexpr int kSteps = 20;
    for (int step = 0; step <= kSteps; ++step) {
        const qreal t = qreal(step) / kSteps;
        const QColor mixed =
            QColor::fromRgbF(float(wanted.redF() + (text.redF() - wanted.redF()) * t),
                             float(wanted.greenF() + (text.greenF() - wanted.greenF()) * t),
                             float(wanted.blueF() + (text.blueF() - wanted.blueF()) * t));
        if (contrastRatio(mixed, base) >= kMinimumContrast)
            return mixed.toRgb();
    }
    return text;
}

QColor ReadableColour::failure(const QPalette& palette)
{
    return on(palette, QColor(0xC0, 0x00, 0x00));
}
