/*
 * Keeps the switch as the text "1" or "0"; a missing key or other text reads as off.
 */
#include "ui/UnattendedSetting.h"

#include <QSettings>

namespace {

const QString kKey = QStringLiteral("Build/Unattended");

} // namespace

bool UnattendedSetting::isOn() const
{
    return m_settings.value(kKey).toString() == QLatin1String("1");
}

void UnattendedSetting::set(bool on)
{
    m_settings.setValue(kKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    m_settings.sync();
}
