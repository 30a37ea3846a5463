#pragma once

#include <QList>
#include <QSet>

#include <functional>

// The projects of one run that did not build, so that a project referencing one of them is not
// built either: built against the old library, it would hide the failure. Projects are named by
// their place in the run's list.
class FailedDependencies
{
public:
    // The projects a project references; asked only once some project has failed.
    using DependenciesOf = std::function<QList<int>(int project)>;

    explicit FailedDependencies(DependenciesOf dependenciesOf);

    // How a project of this run ended: built, or not (failed, undecided, or not built).
    void record(int project, bool built);
    // The first project that `project` references and that did not build in this run; -1 when
    // there is none.
    int firstFailed(int project) const;

private:
    DependenciesOf m_dependenciesOf;
    QSet<int> m_failed;
};
