#pragma once

#include "analysis/LevelShares.h"
#include "cli/BuildTimings.h"

#include <QList>
#include <QString>

#include <optional>

class BuildOrder;
class QTextStream;

// How the command line spreads a dependency level over agents: the same for `build --level K
// --shard I/N`, which builds one share, and for `plan`, which shows them all.
namespace ShardPlan {

// The most shares a level is spread over (GitLab's `parallel` takes no more).
constexpr int kMaxShares = 200;

// The timings of --timings; a file that cannot be used is told on `err` in one line
// ("mareldo-cli COMMAND: FILE: why") and nothing is returned; one that holds no time is told
// too, and used.
std::optional<BuildTimings> readTimings(const QString& path, QTextStream& err,
                                        const QString& command);

// Each level's projects in list order, from each project's level.
QList<QList<int>> byLevel(const QList<int>& levels);

// One level's projects (in list order) dealt into `count` shares, by their timings when there are
// some.
QList<LevelShares::Share> shares(const BuildOrder& graph, const QList<int>& projects, int count,
                                 const std::optional<BuildTimings>& timings);

// Share `shard` (from 1) of `count` of level `level`; empty for a level the list does not have.
QList<int> share(const BuildOrder& graph, int level, int shard, int count,
                 const std::optional<BuildTimings>& timings);

} // namespace ShardPlan
