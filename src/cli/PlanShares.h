#pragma once

#include "cli/BuildTimings.h"

#include <QJsonArray>
#include <QList>
#include <QStringList>

#include <optional>

class BuildOrder;
class CommandArguments;
class QTextStream;

// What `plan` adds for build farms: each level's shares with their times (--shards N, by
// --timings FILE), and the GitLab pipeline that builds them (--gitlab-ci). `levels` holds each
// level's projects in list order.
namespace PlanShares {

struct Settings
{
    int shares = 1;
    bool sharesAsked = false;
    bool gitlab = false;
    std::optional<BuildTimings> timings;
    QString timingsPath;

    bool asked() const { return sharesAsked || gitlab; }
};

// The settings of the plan's options; what cannot be used is told on `err` and nothing is
// returned.
std::optional<Settings> settings(const CommandArguments& arguments, QTextStream& err);

// A line for each share: the level, "I/N", its projects' seconds together, its projects.
void printLines(const BuildOrder& graph, const QList<QList<int>>& levels, const Settings& settings,
                QTextStream& out);
// The same as JSON: [{"level", "shares": [{"share", "seconds", "untimed", "projects",
// "compiledFiles"}]}].
QJsonArray levelsJson(const BuildOrder& graph, const QList<QList<int>>& levels,
                      const Settings& settings);
// Writes the pipeline on `out` and returns the exit code. A plan that is not sure (`problems`: a
// cycle, a project that cannot be read, a compiled file built twice) or a compiled file that
// cannot be an artifact writes none.
int writePipeline(const BuildOrder& graph, const QList<QList<int>>& levels,
                  const Settings& settings, bool problems, const QStringList& targets,
                  QTextStream& out, QTextStream& err);

} // namespace PlanShares
