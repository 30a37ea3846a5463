#include "analysis/StaleCascade.h"

#include "analysis/ProjectStatus.h"

namespace StaleCascade {

QString dependencyRebuiltText(const QString& dependency)
{
    return QStringLiteral("Depends on %1, which is to be rebuilt").arg(dependency);
}

QString dependencyNewerText(const QString& dependency)
{
    return QStringLiteral("Depends on %1, whose compiled file is newer").arg(dependency);
}

namespace {

// Why the row must be rebuilt for its dependencies' sake; empty when it need not.
QString reasonFor(const QList<ProjectRow>& rows, const BuildOrder& graph, int row)
{
    for (const int dependency : graph.dependencies(row)) {
        if (rows[dependency].statusKey == StatusKey::Compilavel)
            return dependencyRebuiltText(rows[dependency].path);
    }
    for (const int dependency : graph.dependencies(row)) {
        if (rows[dependency].compiledTime > rows[row].compiledTime)
            return dependencyNewerText(rows[dependency].path);
    }
    return {};
}

} // namespace

void apply(QList<ProjectRow>& rows, const BuildOrder& graph)
{
    Q_ASSERT(rows.size() == graph.count());
    QList<int> sequence;
    if (const std::optional<QList<int>> order = graph.order()) {
        sequence = *order;
    } else {
        for (int i = 0; i < graph.count(); ++i)
            sequence.append(i);
    }
    // In build order one pass decides every row; in a list with a cycle the passes go on until
    // nothing changes, each one making at least one more row stale.
    bool changed = true;
    while (changed) {
        changed = false;
        for (const int row : std::as_const(sequence)) {
            if (rows[row].statusKey != StatusKey::NaoPrecCompilar)
                continue;
            const QString reason = reasonFor(rows, graph, row);
            if (reason.isEmpty())
                continue;
            rows[row].statusKey = StatusKey::Compilavel;
            rows[row].checked = true;
            rows[row].error = reason;
            changed = true;
        }
        if (graph.cycles().isEmpty())
            break;
    }
}

} // namespace StaleCascade
