#pragma once

#include "analysis/BuildOverrides.h"

// The settings of the builds a command is about to run, in force for its analysis while this
// object lives on the command's stack: each project is then classified as those builds will make
// it (the compiled file in the output folder, under the name the settings give). The walks that
// classify find it through inForce() rather than through every caller in between. One thread
// only, as the analysis.
class OverrideScope
{
public:
    explicit OverrideScope(const BuildOverrides& overrides);
    ~OverrideScope();
    OverrideScope(const OverrideScope&) = delete;
    OverrideScope& operator=(const OverrideScope&) = delete;

    // The innermost settings in force; null outside any scope or when they change nothing.
    static const BuildOverrides* inForce();

private:
    const BuildOverrides m_overrides;
    const OverrideScope* m_outer;
};
