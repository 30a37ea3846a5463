#pragma once

#include "ui/PathSetting.h"

// The history the window's batches add a line to, as the user named it in the Configuration
// window ("Build", "History", the path as text). Empty, as it is until named: no history is kept.
class HistoryFileSetting : public PathSetting
{
public:
    explicit HistoryFileSetting(QSettings& settings)
        : PathSetting(settings, QStringLiteral("Build/History"))
    {
    }
};
