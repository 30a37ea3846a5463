#pragma once

#include "analysis/BuildOverrides.h"
#include "analysis/OverriddenProject.h"

#include <QList>
#include <QString>

// The copy of a project file that a build with changed settings gives the compiler, beside the
// original so that its relative names resolve alike: "<name>.mareldo-<run id>.vbp", a name a
// user's file does not have and that says whose it is. The original is only read. The copy goes
// when this object does, unless it is kept.
class ProjectCopy
{
public:
    // Writes the copy of `project` with the settings' lines. Throws MareldoError, naming the
    // file, when the project cannot be read or the copy not written.
    ProjectCopy(const QString& project, const BuildOverrides& overrides);
    ~ProjectCopy();
    ProjectCopy(const ProjectCopy&) = delete;
    ProjectCopy& operator=(const ProjectCopy&) = delete;

    const QString& path() const { return m_path; }
    const QList<OverriddenProject::Change>& changes() const { return m_changes; }
    // The copy stays after this object, for whoever looks at what was built.
    void keep() { m_kept = true; }

    // This run's part of the copies' names.
    static QString runId();

private:
    QString m_path;
    QList<OverriddenProject::Change> m_changes;
    bool m_kept = false;
};
