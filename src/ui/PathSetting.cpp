/*
 * Keeps a path as text, trimmed when written and again when read.
 */
#include "ui/PathSetting.h"

#include <QSettings>

QString PathSetting::path() const
{
    return m_settings.value(m_key).toString().trimmed();
}

void PathSetting::set(const QString& path)
{
    m_settings.setValue(m_key, path.trimmed());
    m_settings.sync();
}
