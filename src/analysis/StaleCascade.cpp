#include "analysis/StaleCascade.h"

#include "analysis/ExactCheck.h"
#include "analysis/ProjectStatus.h"

#include <optional>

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

// Why the row must be rebuilt for its dependencies' sake; nothing when it need not.
std::optional<StaleReason> reasonFor(const QList<ProjectRow>& rows, const BuildOrder& graph,
                                     int row, ExactCheck* exact)
{
    for (const int dependency : graph.dependencies(row)) {
        if (rows[dependency].statusKey == StatusKey::Compilavel)
            return StaleReason{StaleReason::Kind::DependencyStale, rows[dependency].path};
    }
    for (const int dependency : graph.dependencies(row)) {
        // Exactly, a dependency counts when its compiled file is another than the one this
        // project was built against, whatever its time says; without a record the times decide.
        const std::optional<bool> changed =
            exact ? exact->dependencyChanged(rows[row].path, rows[dependency].compiledFile)
                  : std::nullopt;
        if (changed ? *changed : rows[dependency].compiledTime > rows[row].compiledTime)
            return StaleReason{StaleReason::Kind::DependencyNewer, rows[dependency].path,
                               rows[dependency].compiledTime, rows[row].compiledTime};
    }
    return std::nullopt;
}

} // namespace

void apply(QList<ProjectRow>& rows, const BuildOrder& graph, ExactCheck* exact)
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
            const std::optional<StaleReason> reason = reasonFor(rows, graph, row, exact);
            if (!reason)
                continue;
            ProjectRow& stale = rows[row];
            stale.statusKey = StatusKey::Compilavel;
            stale.checked = true;
            stale.error = reason->kind == StaleReason::Kind::DependencyStale
                              ? dependencyRebuiltText(reason->file)
                              : dependencyNewerText(reason->file);
            // The newest input no longer tells why.
            stale.reasons.removeIf([](const StaleReason& told) {
                return told.kind == StaleReason::Kind::NewestInput;
            });
            stale.reasons.append(*reason);
            changed = true;
        }
        if (graph.cycles().isEmpty())
            break;
    }
}

} // namespace StaleCascade
