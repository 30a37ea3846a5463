#pragma once

#include "analysis/BuildOrder.h"
#include "analysis/ProjectRow.h"

#include <QList>

class ExactCheck;

// A project built against an old library is stale too: an up-to-date project becomes one to
// rebuild when a project of the list it waits for is to be rebuilt, or when that project's
// compiled file is newer than its own.
namespace StaleCascade {

QString dependencyRebuiltText(const QString& dependency);
QString dependencyNewerText(const QString& dependency);

// `rows` stand at the graph's positions. Each up-to-date row that depends on a stale one becomes
// "compilavel", checked, with the dependency named in its error text; rows made stale so make
// their own dependents stale in turn. With `exact` a dependency's compiled file counts when its
// content is not the one the project was last built against.
void apply(QList<ProjectRow>& rows, const BuildOrder& graph, ExactCheck* exact = nullptr);

} // namespace StaleCascade
