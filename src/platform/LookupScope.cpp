/*
 * Keeps one folder listing and one looked-up path per scope, each replaced by the next one kept;
 * look-ups reach the shared scope through inForce().
 */
#include "platform/LookupScope.h"

namespace {

LookupScope* outermost = nullptr;

} // namespace

LookupScope::LookupScope()
{
    if (!outermost)
        outermost = this;
}

LookupScope::~LookupScope()
{
    // An inner scope that ends leaves the pointer alone, so the outer view outlives it.
    if (outermost == this)
        outermost = nullptr;
}

LookupScope* LookupScope::inForce()
{
    return outermost;
}

const QByteArray* LookupScope::listing(const QString& dir) const
{
    return m_listing && m_listing->dir == dir ? &m_listing->names : nullptr;
}

void LookupScope::keepListing(const QString& dir, const QByteArray& names)
{
    m_listing = Listing{dir, names};
}

const LookupScope::Found* LookupScope::found(const QString& text) const
{
    return m_found && m_found->first == text ? &m_found->second : nullptr;
}

void LookupScope::keepFound(const QString& text, const Found& found)
{
    m_found.emplace(text, found);
}
