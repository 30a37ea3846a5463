#include "ui/CompilerCountSetting.h"

#include <QSettings>

#include <algorithm>

namespace {

const QString kKey = QStringLiteral("Build/Compilers");

} // namespace

int CompilerCountSetting::count() const
{
    bool ok = false;
    const int kept = m_settings.value(kKey).toString().toInt(&ok);
    return ok ? std::clamp(kept, kMinimum, kMaximum) : kMinimum;
}

void CompilerCountSetting::set(int count)
{
    m_settings.setValue(kKey, QString::number(std::clamp(count, kMinimum, kMaximum)));
    m_settings.sync();
}
