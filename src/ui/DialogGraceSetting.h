#pragma once

#include "ui/NumberSetting.h"

#include <chrono>

// How long a compiler's dialog may stay up before the window's build ends it, kept in the
// user's settings ("Build", "DialogGrace", seconds as decimal text); 5 seconds until the user
// sets it in the Configuration window.
class DialogGraceSetting : private NumberSetting
{
public:
    static constexpr int kMaximumSeconds = 3600;

    explicit DialogGraceSetting(QSettings& settings)
        : NumberSetting(settings, QStringLiteral("Build/DialogGrace"))
    {
    }

    int seconds() const;
    std::chrono::milliseconds grace() const { return std::chrono::seconds(seconds()); }
    void set(int seconds);
};
