#pragma once

#include "ui/NumberSetting.h"

#include <chrono>

// How long one build of the window may run before it is ended, kept in the user's settings
// ("Build", "TimeLimit", seconds as decimal text with up to two decimals); 1000.05 seconds, the
// limit builds have always had, until the user sets it in the Configuration window.
class TimeLimitSetting : private NumberSetting
{
public:
    static constexpr double kMinimumSeconds = 1;
    static constexpr double kMaximumSeconds = 86400; // a day

    explicit TimeLimitSetting(QSettings& settings)
        : NumberSetting(settings, QStringLiteral("Build/TimeLimit"))
    {
    }

    double seconds() const;
    std::chrono::milliseconds limit() const;
    void set(double seconds);
};
