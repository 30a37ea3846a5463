#include "ui/CompilerPathSetting.h"

#include <QSettings>

namespace {

const QString kKey = QStringLiteral("Build/Compiler");

} // namespace

QString CompilerPathSetting::path() const
{
    return m_settings.value(kKey).toString().trimmed();
}

void CompilerPathSetting::set(const QString& path)
{
    m_settings.setValue(kKey, path.trimmed());
    m_settings.sync();
}

QString CompilerPathSetting::overriddenBy()
{
    return qEnvironmentVariable("MARELDO_VB6");
}
