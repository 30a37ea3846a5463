/*
 * Keeps a choice as text; whatever is not exactly "1", "true" included, reads as off.
 */
#include "ui/OnOffSetting.h"

#include <QSettings>

bool OnOffSetting::isOn() const
{
    return m_settings.value(m_key).toString() == QLatin1String("1");
}

void OnOffSetting::set(bool on)
{
    m_settings.setValue(m_key, on ? QStringLiteral("1") : QStringLiteral("0"));
    m_settings.sync();
}
