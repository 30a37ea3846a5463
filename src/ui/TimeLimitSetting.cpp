#include "ui/TimeLimitSetting.h"

#include "builder/ProjectBuild.h"

#include <QSettings>

#include <cmath>

namespace {

const QString kKey = QStringLiteral("Build/TimeLimit");

double defaultSeconds()
{
    return static_cast<double>(ProjectBuild::kDefaultLimit.count()) / 1000.0;
}

} // namespace

double TimeLimitSetting::seconds() const
{
    bool ok = false;
    // Decimal text with a point, whatever the user's locale: the file reads the same everywhere.
    const double stored = m_settings.value(kKey).toString().toDouble(&ok);
    // A value edited by hand out of range is not taken.
    return ok && stored >= kMinimumSeconds && stored <= kMaximumSeconds ? stored : defaultSeconds();
}

std::chrono::milliseconds TimeLimitSetting::limit() const
{
    return std::chrono::milliseconds(std::llround(seconds() * 1000.0));
}

void TimeLimitSetting::set(double seconds)
{
    m_settings.setValue(kKey, QString::number(seconds, 'f', 2));
    m_settings.sync();
}
