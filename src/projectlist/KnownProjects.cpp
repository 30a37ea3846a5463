#include "projectlist/KnownProjects.h"

#include "platform/WinPath.h"
#include "projectlist/ProjectListModel.h"

KnownProjects::KnownProjects(const ProjectListModel& rows)
{
    m_chaves.reserve(rows.count());
    for (int i = 0; i < rows.count(); ++i)
        m_chaves.insert(WinPath::sameFileKey(rows.row(i).path));
}

QStringList KnownProjects::onlyNew(const QStringList& paths)
{
    QStringList novos;
    for (const QString& path : paths) {
        const QString chave = WinPath::sameFileKey(path);
        if (m_chaves.contains(chave)) {
            ++m_ignorados;
            continue;
        }
        m_chaves.insert(chave);
        novos.append(path);
    }
    return novos;
}
