/*
 * Keeps one on/off flag as text in the caller's settings.
 */
#include "ui/ExactCheckSetting.h"

#include <QSettings>

namespace {

const QString kKey = QStringLiteral("Analysis/ExactCheck");

} // namespace

bool ExactCheckSetting::isOn() const
{
    // A missing key reads as an empty string, so it means off.
    return m_settings.value(kKey).toString() == QLatin1String("1");
}

void ExactCheckSetting::set(bool on)
{
    m_settings.setValue(kKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    m_settings.sync();
}
