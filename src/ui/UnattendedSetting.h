#pragma once

#include "ui/OnOffSetting.h"

// Whether the window's batches run without stopping for a message box ("Build", "Unattended");
// off until the user turns it on in the Configuration window, so that the old boxes stay.
class UnattendedSetting : public OnOffSetting
{
public:
    explicit UnattendedSetting(QSettings& settings)
        : OnOffSetting(settings, QStringLiteral("Build/Unattended"))
    {
    }
};
