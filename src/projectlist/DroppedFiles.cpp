/*
 * Sorts dropped paths in one pass, by name rather than content.
 */
#include "projectlist/DroppedFiles.h"

#include "projectlist/ProjectGroupFile.h"
#include "projectlist/ProjectListFile.h"

#include "platform/WinPath.h"

DroppedFiles::DroppedFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (ProjectListFile::isListFile(path)) {
            // A second list file still enters this branch, so it is skipped without reaching the
            // project test.
            if (m_list.isEmpty())
                m_list = path;
        } else if (ProjectGroupFile::isGroup(path) ||
                   WinPath::extension(path).compare(QLatin1String("vbp"), Qt::CaseInsensitive) == 0)
            m_projects.append(path);
    }
}
