/*
 * Keeps a stack of scopes linked through their outer pointers, which requires them to end in
 * reverse order of their creation.
 */
#include "analysis/OverrideScope.h"

namespace {

const OverrideScope* innermost = nullptr;

} // namespace

OverrideScope::OverrideScope(const BuildOverrides& overrides)
    : m_overrides(overrides), m_outer(innermost)
{
    innermost = this;
}

OverrideScope::~OverrideScope()
{
    innermost = m_outer;
}

const BuildOverrides* OverrideScope::inForce()
{
    if (!innermost || innermost->m_overrides.isEmpty())
        return nullptr;
    return &innermost->m_overrides;
}
