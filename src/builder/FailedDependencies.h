#pragma once

#include <QHash>
#include <QList>
#include <QString>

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

    // How a project of this run ended: built, or not (failed, undecided, or not built). A project
    // built but not usable (its registration failed) counts as not built, `why` saying so.
    void record(int project, bool built, const QString& why = {});
    // The first project that `project` references and that did not build in this run; -1 when
    // there is none.
    int firstFailed(int project) const;
    // Why a project that did not build cannot be built against, when it built after all; empty
    // when it simply failed.
    QString whyUnusable(int project) const { return m_failed.value(project); }

private:
    DependenciesOf m_dependenciesOf;
    QHash<int, QString> m_failed; // the projects that failed, each with why when it built
};
