/*
 * Converts the build limit between the stored text in seconds and the milliseconds that builds
 * use, with the builder's default standing in for a missing or out-of-range value.
 */
#include "ui/TimeLimitSetting.h"

#include "builder/ProjectBuild.h"

#include <cmath>

namespace {

double defaultSeconds()
{
    return static_cast<double>(ProjectBuild::kDefaultLimit.count()) / 1000.0;
}

} // namespace

double TimeLimitSetting::seconds() const
{
    const std::optional<double> stored = decimal();
    // A value edited by hand out of range is not taken.
    return stored && *stored >= kMinimumSeconds && *stored <= kMaximumSeconds ? *stored
                                                                              : defaultSeconds();
}

std::chrono::milliseconds TimeLimitSetting::limit() const
{
    // Rounded, not cut: a product a hair under 1000050 must not lose a millisecond.
    return std::chrono::milliseconds(std::llround(seconds() * 1000.0));
}

void TimeLimitSetting::set(double seconds)
{
    NumberSetting::set(QString::number(seconds, 'f', 2));
}
