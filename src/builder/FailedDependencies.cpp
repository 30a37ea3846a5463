#include "builder/FailedDependencies.h"

FailedDependencies::FailedDependencies(DependenciesOf dependenciesOf)
    : m_dependenciesOf(std::move(dependenciesOf))
{
}

void FailedDependencies::record(int project, bool built, const QString& why)
{
    if (built)
        m_failed.remove(project);
    else
        m_failed.insert(project, why);
}

int FailedDependencies::firstFailed(int project) const
{
    // Most runs fail nothing: the references are not even looked at then.
    if (m_failed.isEmpty())
        return -1;
    for (const int dependency : m_dependenciesOf(project)) {
        if (m_failed.contains(dependency))
            return dependency;
    }
    return -1;
}
