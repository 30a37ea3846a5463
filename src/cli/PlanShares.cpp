/*
 * Splits the levels of a build plan into shares for several machines and writes them as lines, as
 * JSON or as a GitLab pipeline. settings checks the options first, and its result goes into the
 * three writers. Lines and JSON have ShardPlan deal out the projects by the same rule, so they
 * agree on the shares. The pipeline gets just the number of jobs per level, the compiled files and
 * the path of the timings, and it is written whole or not at all.
 */
#include "cli/PlanShares.h"

#include "analysis/BuildOrder.h"
#include "cli/BuildCommand.h"
#include "cli/CliApplication.h"
#include "cli/CliCommand.h"
#include "cli/CommandArguments.h"
#include "cli/GitLabPipeline.h"
#include "cli/ShardPlan.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>

namespace {

// Where the project's compiled file goes, relative to the current folder; empty when it names
// none.
QString compiledFile(const BuildOrder::Project& project)
{
    // The compiled folder is resolved from the project's own folder, not from the current one.
    // With a/A.vbp, the name A.dll and no compiled folder, the result is a/A.dll. As it is
    // relative to the current folder, the same project gives another path when the command runs
    // elsewhere.
    const ProjectReferences& references = project.references;
    if (references.compiledName.isEmpty())
        return {};
    const QString folder = QFileInfo(WinPath::absolute(project.path)).absolutePath();
    const QString compiledFolder = references.compiledFolder.isEmpty()
                                       ? folder
                                       : WinPath::absolute(references.compiledFolder, folder);
    return QDir::current().relativeFilePath(compiledFolder + QLatin1Char('/') +
                                            references.compiledName);
}

// How many jobs build a level: one for each share, and no share without a project.
int jobsFor(const QList<int>& level, const PlanShares::Settings& settings)
{
    // With 4 shares asked, a level of 2 projects gets 2 jobs and one of 9 gets 4. The outer max
    // keeps the count at 1 for an empty level.
    return std::max(1, std::min(settings.shares, static_cast<int>(level.size())));
}

// Looks the option up in the build command's own list, so the pipeline follows what that command
// offers without a second setting to keep in step.
bool buildWritesCodeQuality()
{
    const QList<CliOption>& options = BuildCommand::command().options;
    return std::any_of(options.cbegin(), options.cend(), [](const CliOption& option) {
        return option.names.contains(QLatin1String("codequality"));
    });
}

} // namespace

namespace PlanShares {

std::optional<Settings> settings(const CommandArguments& arguments, QTextStream& err)
{
    // Returns nullopt so that a check can tell its reason and leave in one statement.
    const auto fail = [&err](const char* why) {
        err << "mareldo-cli plan: " << why << '\n';
        return std::nullopt;
    };
    Settings settings;
    settings.gitlab = arguments.isSet("gitlab-ci");
    settings.sharesAsked = arguments.isSet("shards");
    if (settings.sharesAsked) {
        bool ok = false;
        settings.shares = arguments.value("shards").toInt(&ok);
        // A text that is no number fails by `ok`, zero and negative numbers by the lower bound.
        // The upper bound is a constant but the message spells it out, so a change of one needs a
        // change of the other.
        if (!ok || settings.shares < 1 || settings.shares > ShardPlan::kMaxShares)
            return fail("--shards takes a number of shares from 1 to 200");
    }
    if (settings.gitlab && arguments.isSet("json"))
        return fail("--gitlab-ci writes YAML; it does not go with --json");
    // Times serve to deal out shares. Where neither shares nor a pipeline are asked for, nothing
    // would use them, so the option is refused instead of being dropped in silence.
    if (arguments.isSet("timings")) {
        if (!settings.asked())
            return fail("--timings goes with --shards or --gitlab-ci");
        settings.timingsPath = arguments.value("timings");
        settings.timings =
            ShardPlan::readTimings(settings.timingsPath, err, QStringLiteral("plan"));
        // No message is added here: readTimings was given `err` and the command name for that.
        if (!settings.timings)
            return std::nullopt;
    }
    return settings;
}

void printLines(const BuildOrder& graph, const QList<QList<int>>& levels, const Settings& settings,
                QTextStream& out)
{
    for (int level = 0; level < levels.size(); ++level) {
        const QList<LevelShares::Share> shares = ShardPlan::shares(
            graph, levels[level], jobsFor(levels[level], settings), settings.timings);
        for (int i = 0; i < shares.size(); ++i) {
            out << (QStringList{QString::number(level),
                                QStringLiteral("%1/%2").arg(i + 1).arg(shares.size()),
                                QString::number(shares[i].seconds, 'f', 3)} +
                    graph.paths(shares[i].projects))
                       .join(QLatin1Char('\t'))
                << '\n';
        }
    }
}

QJsonArray levelsJson(const BuildOrder& graph, const QList<QList<int>>& levels,
                      const Settings& settings)
{
    QJsonArray json;
    for (int level = 0; level < levels.size(); ++level) {
        QJsonArray shares;
        int number = 0;
        for (const LevelShares::Share& share : ShardPlan::shares(
                 graph, levels[level], jobsFor(levels[level], settings), settings.timings)) {
            QStringList compiled;
            for (const int project : share.projects)
                compiled.append(compiledFile(graph.project(project)));
            // Projects that name no compiled file gave an empty text and are taken out here.
            // "compiledFiles" can thus be shorter than "projects", and the two must not be matched
            // by position.
            compiled.removeAll(QString());
            shares.append(QJsonObject{
                {QStringLiteral("share"), ++number},
                {QStringLiteral("seconds"), share.seconds},
                {QStringLiteral("untimed"), share.untimed},
                {QStringLiteral("projects"),
                 QJsonArray::fromStringList(graph.paths(share.projects))},
                {QStringLiteral("compiledFiles"), QJsonArray::fromStringList(compiled)}});
        }
        json.append(QJsonObject{
            {QStringLiteral("level"), level},
            {QStringLiteral("projects"), QJsonArray::fromStringList(graph.paths(levels[level]))},
            {QStringLiteral("shares"), shares}});
    }
    return json;
}

int writePipeline(const BuildOrder& graph, const QList<QList<int>>& levels,
                  const Settings& settings, bool problems, const QStringList& targets,
                  QTextStream& out, QTextStream& err)
{
    // Reads "above" because run has already told the problems on the same stream.
    if (problems) {
        err << "mareldo-cli plan: no pipeline written: the order above is not sure\n";
        return CliApplication::Failed;
    }
    QList<GitLabPipeline::Level> stages;
    // A refused file clears this flag but does not end the loops, so one run names all the files
    // that stand in the way.
    bool carried = true;
    for (const QList<int>& level : levels) {
        GitLabPipeline::Level stage{jobsFor(level, settings), {}};
        for (const int project : level) {
            const QString file = compiledFile(graph.project(project));
            // A project without a compiled file has nothing to hand to later stages, but it still
            // counts in the level's number of jobs.
            if (file.isEmpty())
                continue;
            if (const QString problem = GitLabPipeline::artifactProblem(file); !problem.isEmpty()) {
                err << "mareldo-cli plan: " << graph.project(project).path << ": its compiled file "
                    << file << " cannot be an artifact: " << problem << '\n';
                carried = false;
            }
            stage.compiledFiles.append(file);
        }
        stages.append(stage);
    }
    if (!carried) {
        err << "mareldo-cli plan: no pipeline written\n";
        return CliApplication::Failed;
    }
    // The first write to `out`, after all the checks, so a refused plan leaves no half pipeline
    // there. The timings path is empty when --timings was not given.
    out << QString::fromUtf8(
        GitLabPipeline::yaml(stages, {targets, settings.timingsPath, buildWritesCodeQuality()}));
    return CliApplication::Success;
}

} // namespace PlanShares
