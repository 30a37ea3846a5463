#pragma once

#include "ui/PathSetting.h"

// The compiler the window's builds start, as the user chose it in the Configuration window,
// kept in the user's settings ("Build", "Compiler", the path as text). Empty until chosen: the
// compiler is then looked for where VB6 installs itself. MARELDO_VB6, when set, wins over it.
class CompilerPathSetting : public PathSetting
{
public:
    explicit CompilerPathSetting(QSettings& settings)
        : PathSetting(settings, QStringLiteral("Build/Compiler"))
    {
    }

    // The compiler named by MARELDO_VB6, which builds use whatever the setting says; empty when
    // the variable is not set.
    static QString overriddenBy();
};
