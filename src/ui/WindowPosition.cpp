/*
 * Keeps a rectangle as four separate text values in one settings group and reads each back on its
 * own, so a damaged value falls back alone while the others still count.
 */
#include "ui/WindowPosition.h"

#include <QSettings>

namespace {

const QString kGroup = QStringLiteral("Posicao");

int readValue(const QSettings& settings, const QString& key, int fallback)
{
    // A failed toInt gives 0, which is also a valid position, so ok decides: "0" gives 0, "abc" or
    // a missing key gives the fallback.
    bool ok = false;
    const int value = settings.value(kGroup + QLatin1Char('/') + key).toString().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

QRect WindowPosition::restore() const
{
    const QRect d = defaults();
    return {readValue(m_settings, QStringLiteral("Left"), d.left()),
            readValue(m_settings, QStringLiteral("Top"), d.top()),
            readValue(m_settings, QStringLiteral("Width"), d.width()),
            readValue(m_settings, QStringLiteral("Height"), d.height())};
}

void WindowPosition::save(const QRect& twips)
{
    m_settings.beginGroup(kGroup);
    m_settings.setValue(QStringLiteral("Top"), QString::number(twips.top()));
    m_settings.setValue(QStringLiteral("Left"), QString::number(twips.left()));
    m_settings.setValue(QStringLiteral("Width"), QString::number(twips.width()));
    m_settings.setValue(QStringLiteral("Height"), QString::number(twips.height()));
    m_settings.endGroup();
    m_settings.sync();
}
