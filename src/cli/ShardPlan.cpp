/*
 * Deals the projects of a dependency level into shares, weighing them by recorded times where a
 * timings file gave some. share groups the graph's projects with byLevel, deals the wanted level
 * with shares and returns one of the results. The whole level is dealt afresh at each call, so
 * separate runs fit together only when they use the same list, count and timings.
 */
#include "cli/ShardPlan.h"

#include "analysis/BuildOrder.h"
#include "platform/MareldoError.h"

#include <QTextStream>

namespace ShardPlan {

std::optional<BuildTimings> readTimings(const QString& path, QTextStream& err,
                                        const QString& command)
{
    try {
        BuildTimings timings = BuildTimings::read(path);
        // A file of another shape reads as one without times: the user hears of it.
        if (timings.isEmpty())
            err << "mareldo-cli " << command << ": --timings " << path
                << ": it holds no project's time; the shares are dealt round-robin\n";
        return timings;
    } catch (const MareldoError& error) {
        err << "mareldo-cli " << command << ": --timings " << error.description() << '\n';
        return std::nullopt;
    }
}

QList<QList<int>> byLevel(const QList<int>& levels)
{
    QList<QList<int>> projects;
    for (int i = 0; i < levels.size(); ++i) {
        // Levels may come in any order, so the list grows as needed: levels 0, 2, 0 give {0, 2},
        // {}, {1}.
        if (projects.size() <= levels[i])
            projects.resize(levels[i] + 1);
        projects[levels[i]].append(i);
    }
    return projects;
}

QList<LevelShares::Share> shares(const BuildOrder& graph, const QList<int>& projects, int count,
                                 const std::optional<BuildTimings>& timings)
{
    QList<std::optional<double>> seconds;
    for (const int project : projects)
        seconds.append(timings ? timings->seconds(graph.project(project).path) : std::nullopt);
    return LevelShares::deal(projects, seconds, count);
}

QList<int> share(const BuildOrder& graph, int level, int shard, int count,
                 const std::optional<BuildTimings>& timings)
{
    const QList<QList<int>> levels = byLevel(graph.levels().value_or(QList<int>()));
    if (level >= levels.size())
        return {};
    // shard counts from 1 and the list from 0; value() gives an empty share for an index out of
    // range.
    return shares(graph, levels[level], count, timings).value(shard - 1).projects;
}

} // namespace ShardPlan
