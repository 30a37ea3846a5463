#pragma once

#include "analysis/Finding.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct ProjectRow;
class TypeLibRegistry;

// What can be known to stand in the way of a project's build before the compiler starts, for
// the projects of one run as the analysis made their rows: libraries that do not resolve as the
// compiler resolves them, binary compatibility, a compiled file that is read-only or held by
// another program, the project open in the development environment, sources the compiler
// misreads (bare line ends, text not in the ANSI code page), ProgIDs too long for COM, and
// projects of one run sharing one Name.
class PreflightCheck
{
public:
    explicit PreflightCheck(const TypeLibRegistry& registry);
    ~PreflightCheck();

    // The findings of each row, by its place; a row whose project could not be read gets none
    // (the analysis tells why already).
    QList<QList<Finding>> check(const QList<ProjectRow>& rows);

    // Told how many rows are checked after each one; false stops the check there (the rows
    // after it get no findings).
    void setProgress(std::function<bool(qsizetype checked)> progress)
    {
        m_progress = std::move(progress);
    }

    // The longest ProgID ("Project.Class") COM takes.
    static constexpr qsizetype kLongestProgId = 39;

    // Why the bytes of a source are not 8-bit text of the code page the compiler reads
    // (`codePage`): a byte order mark, text written as UTF-8, or bytes the code page does not
    // have. Empty when they are.
    static QString notAnsiReason(QByteArrayView bytes, int codePage);
    // Whether every line ends with a carriage return and a line feed (the last may end with no
    // line end).
    static bool allCrLf(QByteArrayView bytes);

private:
    struct Project;
    struct Machine;

    QList<Finding> checkOne(const ProjectRow& row, Project& project);
    void checkSources(const ProjectRow& row, const Project& project, QList<Finding>& findings);
    void checkReferences(const ProjectRow& row, QList<Finding>& findings) const;
    void checkOutput(const ProjectRow& row, QList<Finding>& findings);
    void checkOpenInIde(const ProjectRow& row, QList<Finding>& findings);
    static void checkNames(const QList<ProjectRow>& rows, const QList<Project>& projects,
                           QList<QList<Finding>>& findings);

    const TypeLibRegistry& m_registry;
    std::unique_ptr<Machine> m_machine; // what the run looks at once: running programs
    std::function<bool(qsizetype)> m_progress;
};
