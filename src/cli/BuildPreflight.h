#pragma once

#include "analysis/Finding.h"
#include "builder/ParallelBuild.h"

#include <QHash>
#include <QJsonArray>
#include <QList>

struct ProjectRow;
class QTextStream;

// What build's preflight found of the projects it is to build, told before any compiler starts:
// a project with an error is not built, and what waits for it fails as after any failure.
class BuildPreflight
{
public:
    // Checks the rows at `sequence`, the projects to build, as check does (names are shared
    // among them); each finding is a line on `err`.
    static BuildPreflight run(const QList<ProjectRow>& rows, const QList<int>& sequence,
                              QTextStream& err);

    // The jobs of `sequence` (in its order) whose project has an error end without a compiler.
    void refuse(QList<ParallelBuild::Job>& jobs, const QList<int>& sequence) const;
    bool stoppedAny() const { return m_stopped; }
    QJsonArray json(int row) const;

    // After a successful build with binary compatibility, copies the compiled file over the
    // compatibility file (whole, through a file beside it); false, told on `err`, when it could
    // not.
    static bool promote(const ProjectRow& row, QTextStream& err);

private:
    QHash<int, QList<Finding>> m_findings; // by row
    bool m_stopped = false;
};
