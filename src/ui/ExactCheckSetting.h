#pragma once

#include "ui/OnOffSetting.h"

// Whether the window's analyses and batches use the exact check ("Analysis", "ExactCheck"); off
// until the user turns it on in the Configuration window.
class ExactCheckSetting : public OnOffSetting
{
public:
    explicit ExactCheckSetting(QSettings& settings)
        : OnOffSetting(settings, QStringLiteral("Analysis/ExactCheck"))
    {
    }
};
