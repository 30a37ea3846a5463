/*
 * Searches the raw fields, stopping at the first hit, so an error matches by its stored text, not
 * its displayed wording.
 */
#include "projectlist/RowFilter.h"

#include "analysis/ProjectRow.h"

bool RowFilter::matches(const ProjectRow& row) const
{
    if (m_text.isEmpty())
        return true;
    for (const QString* field : {&row.name, &row.path, &row.statusKey, &row.error}) {
        if (field->contains(m_text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
