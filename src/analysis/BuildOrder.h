#pragma once

#include "analysis/ProjectReferences.h"
#include "analysis/ProjectRow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The projects of one list as a graph: which projects of the list each one must wait for. Projects
// are named by their place in the list. References to anything outside the list (system
// libraries, projects not listed) are no edges; a compiled file name that two projects of the list
// build is ambiguous and makes no edge either, it is reported instead.
class BuildOrder
{
public:
    struct Project
    {
        QString path;
        ProjectReferences references;
    };

    explicit BuildOrder(const QList<Project>& projects);
    // Reads every project file of the list.
    static BuildOrder read(const QStringList& paths);
    // The analysed rows of a list, with the references their reading found.
    static BuildOrder fromRows(const QList<ProjectRow>& rows);

    int count() const { return static_cast<int>(m_projects.size()); }
    const Project& project(int position) const { return m_projects.at(position); }
    // The paths of the projects at these positions.
    QStringList paths(const QList<int>& positions) const;
    // The projects `project` waits for, in list order.
    const QList<int>& dependencies(int project) const { return m_dependencies.at(project); }
    // Groups of projects that build the same file name, each in list order.
    const QList<QList<int>>& duplicateOutputs() const { return m_duplicates; }
    // Groups of projects that wait for one another, each in list order; empty when there are none.
    const QList<QList<int>>& cycles() const { return m_cycles; }

    // Every project after the projects it waits for, and otherwise in list order; nothing when
    // the list has a cycle.
    std::optional<QList<int>> order() const;
    // Each project's level: 0 for a project that waits for none, else one above the highest
    // level it waits for; nothing when the list has a cycle.
    std::optional<QList<int>> levels() const;

private:
    void findCycles();

    QList<Project> m_projects;
    QList<QList<int>> m_dependencies;
    QList<QList<int>> m_dependents;
    QList<QList<int>> m_duplicates;
    QList<QList<int>> m_cycles;
};
