#pragma once

#include <QString>
#include <QStringList>

// What files dropped on the window ask for: a list file is opened (the first one, when there are
// several), project files and groups are added as the Add command adds them, anything else is
// left alone.
class DroppedFiles
{
public:
    explicit DroppedFiles(const QStringList& paths);

    const QString& list() const { return m_list; }
    // The projects and groups in the order they were dropped.
    const QStringList& projects() const { return m_projects; }
    bool empty() const { return m_list.isEmpty() && m_projects.isEmpty(); }

private:
    QString m_list;
    QStringList m_projects;
};
