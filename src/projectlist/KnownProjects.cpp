/*
 * Keeps a set of file keys, filled once from the list's rows and then by each filtered batch; rows
 * changed in the model later are not seen.
 */
#include "projectlist/KnownProjects.h"

#include "platform/WinPath.h"
#include "projectlist/ProjectListModel.h"

KnownProjects::KnownProjects(const ProjectListModel& rows)
{
    m_keys.reserve(rows.count());
    for (int i = 0; i < rows.count(); ++i)
        m_keys.insert(WinPath::sameFileKey(rows.row(i).path));
}

QStringList KnownProjects::onlyNew(const QStringList& paths)
{
    QStringList novos;
    for (const QString& path : paths) {
        const QString chave = WinPath::sameFileKey(path);
        if (m_keys.contains(chave)) {
            ++m_ignored;
            continue;
        }
        // Added at once, so a second mention within the same batch is counted as ignored too.
        m_keys.insert(chave);
        novos.append(path);
    }
    return novos;
}
