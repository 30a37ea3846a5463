/*
 * A linear list of key and picture pairs, searched from the front by both lookups.
 */
#include "ui/ImageList.h"

#include "platform/MareldoError.h"

void ImageList::add(const QString& key, const QPixmap& picture)
{
    // Duplicate keys are accepted: picture() returns the one added first, though count() includes
    // them all.
    m_entries.append({key, picture});
}

bool ImageList::contains(const QString& key) const
{
    for (const Entry& entry : m_entries) {
        if (entry.key == key)
            return true;
    }
    return false;
}

QPixmap ImageList::picture(const QString& key) const
{
    for (const Entry& entry : m_entries) {
        if (entry.key == key)
            return entry.picture;
    }
    throw MareldoError(ErrorNumber::ImageKeyNotFound, QStringLiteral("ImageList"),
                       QStringLiteral("Element not found: %1").arg(key));
}
