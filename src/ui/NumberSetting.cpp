/*
 * Reads and writes one number as text in the settings; a missing value or one like "12abc" gives
 * nothing, and "2.5" is a decimal but no whole number.
 */
#include "ui/NumberSetting.h"

#include <QSettings>

std::optional<int> NumberSetting::whole() const
{
    bool ok = false;
    const int kept = m_settings.value(m_key).toString().toInt(&ok);
    return ok ? std::optional<int>(kept) : std::nullopt;
}

std::optional<double> NumberSetting::decimal() const
{
    bool ok = false;
    const double kept = m_settings.value(m_key).toString().toDouble(&ok);
    return ok ? std::optional<double>(kept) : std::nullopt;
}

void NumberSetting::set(const QString& text)
{
    m_settings.setValue(m_key, text);
    m_settings.sync();
}
