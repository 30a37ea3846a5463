#pragma once

#include <QSet>
#include <QStringList>

class ProjectListModel;

// The project files a list names, by file rather than by text: a path naming one of them again,
// in other letter case or with the other separator, is known and left out of an add.
class KnownProjects
{
public:
    explicit KnownProjects(const ProjectListModel& rows);

    // The paths not known yet, in order, each once; they are known from then on.
    QStringList onlyNew(const QStringList& paths);
    // How many paths onlyNew has left out so far.
    int ignored() const { return m_ignored; }

private:
    QSet<QString> m_keys;
    int m_ignored = 0;
};
