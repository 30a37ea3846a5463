#include "ui/DialogGraceSetting.h"

#include "builder/DialogWatch.h"

#include <QSettings>

namespace {

const QString kKey = QStringLiteral("Build/DialogGrace");

int defaultSeconds()
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::seconds>(DialogWatch::kDefaultGrace).count());
}

} // namespace

int DialogGraceSetting::seconds() const
{
    bool ok = false;
    const int stored = m_settings.value(kKey).toString().toInt(&ok);
    // A value edited by hand out of range is not taken.
    return ok && stored >= 0 && stored <= kMaximumSeconds ? stored : defaultSeconds();
}

void DialogGraceSetting::set(int seconds)
{
    m_settings.setValue(kKey, QString::number(seconds));
    m_settings.sync();
}
