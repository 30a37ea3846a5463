/*
 * Turns the targets into a dependency graph and prints it, as one sequence or as levels. Both
 * command objects lead to the same run, which tells them apart by its Output value. It takes the
 * plan's own options first, then the targets, then the graph. Problems found in the graph go to
 * the error stream and are remembered; the listing still follows, and the exit code tells of them.
 * PlanShares takes over where shares or a pipeline are asked for, and the pipeline is the one
 * output that such problems hold back.
 */
#include "cli/OrderCommand.h"

#include "cli/CliApplication.h"
#include "cli/CliCommand.h"
#include "cli/CliTargets.h"
#include "cli/CommandArguments.h"
#include "cli/PlanShares.h"
#include "cli/ShardPlan.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

// The rows of each group become one inner array of paths. Without groups the result is an empty
// array, so the keys filled from it are in the document even when there is nothing to tell.
QJsonArray groupsJson(const BuildOrder& graph, const QList<QList<int>>& groups)
{
    QJsonArray array;
    for (const QList<int>& group : groups)
        array.append(QJsonArray::fromStringList(graph.paths(group)));
    return array;
}

} // namespace

namespace OrderCommand {

const CliCommand& orderCommand()
{
    // Built at the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const CliCommand order{
        QStringLiteral("order"),
        {QStringLiteral("[--json] TARGET...")},
        QStringLiteral("Print the projects in build order, each with the projects it waits for."),
        {{{QStringLiteral("json")},
          {},
          QStringLiteral("Print one JSON document instead of lines.")}},
        [](const CommandArguments& arguments, QTextStream& out, QTextStream& err) {
            // The handler's signature has no room for the kind of output, so the lambda adds it;
            // run is shared with the plan command.
            return run(arguments, out, err, Output::Order);
        }};
    return order;
}

const CliCommand& planCommand()
{
    static const CliCommand plan{
        QStringLiteral("plan"),
        {QStringLiteral("[--json | --gitlab-ci] [--shards N] [--timings FILE] TARGET...")},
        QStringLiteral("Print the dependency levels: level 0 waits for no project of the targets, "
                       "level k only for projects of lower levels; one line per level. With "
                       "--shards, one line per share of a level (the level, I/N, its seconds, "
                       "its projects), as build --level K --shard I/N builds it. With "
                       "--gitlab-ci, a GitLab CI pipeline for a child pipeline instead: a stage "
                       "per level, its shares as parallel jobs, each stage's compiled files "
                       "handed to the next as artifacts."),
        {{{QStringLiteral("json")},
          {},
          QStringLiteral("Print one JSON document instead of lines.")},
         {{QStringLiteral("shards")},
          QStringLiteral("N"),
          QStringLiteral("Spread each level over at most N agents (1 to 200).")},
         {{QStringLiteral("timings")},
          QStringLiteral("FILE"),
          QStringLiteral("Deal the shares by the times in FILE (a JUnit report or a run "
                         "history).")},
         {{QStringLiteral("gitlab-ci")},
          {},
          QStringLiteral("Write a GitLab pipeline that builds the levels stage by stage.")}},
        [](const CommandArguments& arguments, QTextStream& out, QTextStream& err) {
            // Output::Levels is also what makes run read the options of PlanShares.
            return run(arguments, out, err, Output::Levels);
        }};
    return plan;
}

bool reportProblems(const BuildOrder& graph, QTextStream& err, const QString& command)
{
    // The file name is taken from the first project to stand for the whole group, so a group must
    // have at least one member.
    for (const QList<int>& group : graph.duplicateOutputs()) {
        err << "mareldo-cli " << command << ": " << graph.paths(group).join(QStringLiteral(", "))
            << " build the same file " << graph.project(group.front()).references.compiledName
            << "; references to it are not followed\n";
    }
    for (const QList<int>& cycle : graph.cycles()) {
        err << "mareldo-cli " << command
            << ": a cycle: " << graph.paths(cycle).join(QStringLiteral(", "))
            << " wait for one another\n";
    }
    // Asks the graph again instead of keeping a flag in the loops; a duplicate alone or a cycle
    // alone is enough for true.
    return !graph.duplicateOutputs().isEmpty() || !graph.cycles().isEmpty();
}

int run(const CommandArguments& arguments, QTextStream& out, QTextStream& err, Output output)
{
    const QString command =
        output == Output::Levels ? QStringLiteral("plan") : QStringLiteral("order");
    std::optional<PlanShares::Settings> farm;
    // For Output::Order the && stops before the assignment, so `farm` stays empty and the tests of
    // it below fail. For Output::Levels it holds a value from here on, even when no option of the
    // plan was given; asked() tells whether shares are wanted.
    if (output == Output::Levels && !(farm = PlanShares::settings(arguments, err)))
        return CliApplication::UsageOrInput;
    if (arguments.operands().isEmpty()) {
        err << "mareldo-cli " << command << ": no target given; see mareldo-cli " << command
            << " --help\n";
        return CliApplication::UsageOrInput;
    }
    const std::optional<QList<CliTarget>> targets =
        CliTargets::read(arguments.operands(), err, command);
    if (!targets)
        return CliApplication::UsageOrInput;

    const BuildOrder graph = BuildOrder::read(CliTargets::projectPaths(*targets));
    // An unreadable project does not end the run: it is told, kept for the JSON document and
    // counted in the exit code, and the loop goes on to the next one.
    bool problems = false;
    QJsonArray unread;
    for (int i = 0; i < graph.count(); ++i) {
        const BuildOrder::Project& project = graph.project(i);
        if (project.references.error.isEmpty())
            continue;
        // Its references are unknown: it may belong later than where it stands.
        problems = true;
        err << "mareldo-cli " << command << ": " << project.path << ": " << project.references.error
            << '\n';
        unread.append(QJsonObject{{QStringLiteral("path"), project.path},
                                  {QStringLiteral("error"), project.references.error}});
    }
    // The call stands left of the || on purpose: with `problems` first, an unreadable project
    // would skip it, and duplicates and cycles would go untold.
    problems = reportProblems(graph, err, command) || problems;

    // When the graph has no order or no levels to give, an empty list takes their place, and the
    // loops below print no projects instead of reading a missing value.
    const QList<int> sequence = graph.order().value_or(QList<int>());
    const QList<int> levels = graph.levels().value_or(QList<int>());
    // The levels, each with its projects in list order.
    const QList<QList<int>> byLevel = ShardPlan::byLevel(levels);
    // Comes before the JSON branch, which cannot be meant here: PlanShares::settings refuses
    // --gitlab-ci together with --json.
    if (farm && farm->gitlab)
        return PlanShares::writePipeline(graph, byLevel, *farm, problems, arguments.operands(), out,
                                         err);
    if (arguments.isSet("json")) {
        // These three keys are written for both commands; one of the branches below then adds
        // either "levels" or "order".
        QJsonObject document{
            {QStringLiteral("cycles"), groupsJson(graph, graph.cycles())},
            {QStringLiteral("duplicates"), groupsJson(graph, graph.duplicateOutputs())},
            {QStringLiteral("unreadable"), unread}};
        if (farm && farm->asked()) {
            document.insert(QStringLiteral("levels"),
                            PlanShares::levelsJson(graph, byLevel, *farm));
        } else if (output == Output::Levels) {
            QJsonArray levelsJson;
            for (int level = 0; level < byLevel.size(); ++level)
                levelsJson.append(
                    QJsonObject{{QStringLiteral("level"), level},
                                {QStringLiteral("projects"),
                                 QJsonArray::fromStringList(graph.paths(byLevel[level]))}});
            document.insert(QStringLiteral("levels"), levelsJson);
        } else {
            QJsonArray ordered;
            // `sequence` holds rows of the graph and `levels` is indexed by row, not by position
            // in the sequence. Looking up levels[row] therefore needs the levels to be there
            // whenever the order is.
            for (const int row : sequence) {
                ordered.append(QJsonObject{
                    {QStringLiteral("path"), graph.project(row).path},
                    {QStringLiteral("level"), levels[row]},
                    {QStringLiteral("waitsFor"),
                     QJsonArray::fromStringList(graph.paths(graph.dependencies(row)))}});
            }
            document.insert(QStringLiteral("order"), ordered);
        }
        out << QJsonDocument(document).toJson(QJsonDocument::Indented);
    } else if (farm && farm->asked()) {
        PlanShares::printLines(graph, byLevel, *farm, out);
    } else if (output == Output::Levels) {
        // Fields are parted by tabs, the level number first: level 0 with a.vbp and b.vbp gives 0,
        // a.vbp, b.vbp on one line.
        for (int level = 0; level < byLevel.size(); ++level)
            out << (QStringList{QString::number(level)} + graph.paths(byLevel[level]))
                       .join(QLatin1Char('\t'))
                << '\n';
    } else {
        // The project comes first and those it waits for follow; a project that waits for none
        // stands alone on its line.
        for (const int row : sequence) {
            out << (QStringList{graph.project(row).path} + graph.paths(graph.dependencies(row)))
                       .join(QLatin1Char('\t'))
                << '\n';
        }
    }
    // The listing has been written by now even if there were problems, so a caller must look at
    // the exit code before relying on it.
    return problems ? CliApplication::Failed : CliApplication::Success;
}

} // namespace OrderCommand
