#pragma once

#include "ui/NumberSetting.h"

// How many compilers the window's Build All and Build Selected run at once, kept in the user's
// settings ("Build", "Compilers"); 1, one after another as always, until the user sets it.
class CompilerCountSetting : private NumberSetting
{
public:
    static constexpr int kMinimum = 1;
    static constexpr int kMaximum = 16;

    explicit CompilerCountSetting(QSettings& settings)
        : NumberSetting(settings, QStringLiteral("Build/Compilers"))
    {
    }

    int count() const;
    void set(int count);
};
