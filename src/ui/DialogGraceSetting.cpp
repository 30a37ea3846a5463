#include "ui/DialogGraceSetting.h"

#include "builder/DialogWatch.h"

namespace {

int defaultSeconds()
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::seconds>(DialogWatch::kDefaultGrace).count());
}

} // namespace

int DialogGraceSetting::seconds() const
{
    const std::optional<int> stored = whole();
    // A value edited by hand out of range is not taken.
    return stored && *stored >= 0 && *stored <= kMaximumSeconds ? *stored : defaultSeconds();
}

void DialogGraceSetting::set(int seconds)
{
    NumberSetting::set(QString::number(seconds));
}
