/*
 * Limits the count both when read and when written: a kept 40 reads as 16.
 */
#include "ui/CompilerCountSetting.h"

#include <algorithm>

int CompilerCountSetting::count() const
{
    const std::optional<int> kept = whole();
    return kept ? std::clamp(*kept, kMinimum, kMaximum) : kMinimum;
}

void CompilerCountSetting::set(int count)
{
    NumberSetting::set(QString::number(std::clamp(count, kMinimum, kMaximum)));
}
