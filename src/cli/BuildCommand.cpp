/*
 * Runs a build from the command line in stages: the arguments are checked into one options value,
 * the output files are tested, the targets are analysed into rows, and the row numbers to build
 * are picked into a sequence. The builds work by position in that sequence, and a callback gets
 * each position back as a row number, under which results, JSON extras and reports are kept. The
 * rows are the shared state: the analysis fills them, each outcome is applied to them, and the
 * closing documents are read from them. Arguments and report files are tested before the analysis,
 * and the preflight comes before the builds.
 */
#include "cli/BuildCommand.h"

#include "analysis/BuildOrder.h"
#include "analysis/OverrideScope.h"
#include "analysis/ProjectStatus.h"
#include "builder/BuildErrors.h"
#include "builder/BuildRegistration.h"
#include "builder/CompilerCommand.h"
#include "builder/ComRegistration.h"
#include "builder/ParallelBuild.h"
#include "builder/ProjectBuild.h"
#include "cli/AnalysedTargets.h"
#include "cli/BuildPreflight.h"
#include "cli/BuildReports.h"
#include "cli/CliApplication.h"
#include "cli/CliCommand.h"
#include "cli/CliOutputFiles.h"
#include "cli/CliTargets.h"
#include "cli/CommandArguments.h"
#include "cli/ExactSetup.h"
#include "cli/JUnitReport.h"
#include "cli/OrderCommand.h"
#include "cli/OverrideSetup.h"
#include "cli/ShardPlan.h"
#include "cli/StatusCommand.h"
#include "cli/StderrNameReporter.h"
#include "platform/InterruptWatch.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"
#include "projectlist/ProjectListModel.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <cmath>
#include <functional>

namespace {

const QString kReport = QStringLiteral("JUnit report");

// The checked command line. The defaults stand for a run without options: list order, one
// compiler, preflight on. An empty `junit` means no report is wanted.
struct BuildOptions
{
    bool selected = false;
    bool json = false;
    QString junit;
    QString logFile;
    std::chrono::milliseconds timeout = ProjectBuild::kDefaultLimit;
    std::chrono::milliseconds dialogGrace = DialogWatch::kDefaultGrace;
    QStringList targets;
    bool byReferences = false;
    bool cascade = false;
    int jobs = 1;
    // Level 0 is a real level, so "not given" needs a state of its own rather than a zero.
    std::optional<int> level;
    int shard = 1;                    // which share of the level, from 1
    int shards = 1;                   // how many shares
    std::optional<QString> timings;   // what the shares are dealt by
    std::optional<QString> statePath; // with the exact check
    bool preflight = true;
    bool promoteCompat = false;
    OverrideSetup settings;
    ComRegistration::Policy registration = ComRegistration::Policy::Auto;
};

// Goes through the options and stops at the first one that is wrong, so the caller gets either a
// complete set or nothing. Options that make sense only beside another are tested here too, which
// lets the rest of the run rely on the combinations.
std::optional<BuildOptions> parseOptions(const CommandArguments& parser, QTextStream& err)
{
    // Returns nullopt itself, so that a refusal is one `return fail(...)` whatever the check.
    const auto fail = [&err](const QString& why) {
        err << "mareldo-cli build: " << why << '\n';
        return std::nullopt;
    };
    if (parser.operands().isEmpty())
        return fail(QStringLiteral("no target given; see mareldo-cli build --help"));
    BuildOptions options;
    options.selected = parser.isSet("selected");
    options.json = parser.isSet("json");
    options.junit = parser.value("junit");
    options.logFile = parser.value("log");
    options.targets = parser.operands();
    options.cascade = parser.isSet("cascade");
    options.preflight = !parser.isSet("no-preflight");
    options.promoteCompat = parser.isSet("promote-compat");
    // The parser of the settings is handed `err` and the command's name, so a failure adds no
    // second message here.
    if (std::optional<OverrideSetup> settings =
            OverrideSetup::parse(parser, err, QStringLiteral("build"), true))
        options.settings = std::move(*settings);
    else
        return std::nullopt;
    // Three states: no value leaves the exact check off, an empty path ends the parse as an error,
    // and any other path is the state file to use.
    options.statePath = ExactSetup::statePath(parser, err, QStringLiteral("build"));
    if (options.statePath && options.statePath->isEmpty())
        return std::nullopt;
    if (parser.isSet("level")) {
        bool ok = false;
        options.level = parser.value("level").toInt(&ok);
        // toInt gives 0 for text that is no number, which would pass as level 0; `ok` has to be
        // tested as well as the range.
        if (!ok || *options.level < 0)
            return fail(QStringLiteral("--level takes a level from 0"));
    }
    if (parser.isSet("shard")) {
        // value(1) gives an empty string when there is no '/', so reading it is harmless and toInt
        // then refuses it. "2/3" gives share 2 of 3; "2" fails on the second number, "1/2/3" on
        // the count of parts, and "4/3" because 4 exceeds 3.
        const QStringList parts = parser.value("shard").split(QLatin1Char('/'));
        bool okShard = false;
        bool okShards = false;
        options.shard = parts.value(0).toInt(&okShard);
        options.shards = parts.value(1).toInt(&okShards);
        if (parts.size() != 2 || !okShard || !okShards || options.shards < 1 || options.shard < 1 ||
            options.shard > options.shards)
            return fail(QStringLiteral("--shard takes I/N, 1 <= I <= N"));
        // Shares are dealt out of one level; without a level there would be nothing for them to
        // divide.
        if (!options.level)
            return fail(QStringLiteral("--shard goes with --level"));
    }
    if (parser.isSet("timings")) {
        options.timings = parser.value("timings");
        if (!options.level)
            return fail(QStringLiteral("--timings goes with --level"));
    }
    if (parser.isSet("jobs")) {
        bool ok = false;
        options.jobs = parser.value("jobs").toInt(&ok);
        if (!ok || options.jobs < 1 || options.jobs > 64)
            return fail(QStringLiteral("--jobs takes a number of compilers from 1 to 64"));
    }
    if (parser.isSet("register")) {
        const auto policy = ComRegistration::policyNamed(parser.value("register"));
        if (!policy)
            return fail(QStringLiteral("--register takes auto, always or never"));
        options.registration = *policy;
    }
    // The cascade acts on what the analysis checks, and the checks decide what is built only with
    // --selected.
    if (options.cascade && !options.selected)
        return fail(QStringLiteral("--cascade goes with --selected"));
    if (parser.isSet("order")) {
        if (parser.value("order") != QLatin1String("list") &&
            parser.value("order") != QLatin1String("references"))
            return fail(QStringLiteral("--order takes list or references"));
        // Without --order the flag stays false, the same as for "list".
        options.byReferences = parser.value("order") == QLatin1String("references");
    }
    if (parser.isSet("timeout")) {
        bool ok = false;
        const double seconds = parser.value("timeout").toDouble(&ok);
        if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds > 1e7)
            return fail(QStringLiteral("--timeout takes a number of seconds above 0"));
        options.timeout = std::chrono::milliseconds(qRound64(seconds * 1000));
    }
    if (parser.isSet("dialog-grace")) {
        bool ok = false;
        const double seconds = parser.value("dialog-grace").toDouble(&ok);
        // Unlike the timeout, 0 is accepted here. The fraction is kept to the millisecond: 2.5
        // becomes 2500 ms.
        if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > 3600)
            return fail(QStringLiteral("--dialog-grace takes a number of seconds from 0 to 3600"));
        options.dialogGrace = std::chrono::milliseconds(qRound64(seconds * 1000));
    }
    return options;
}

// Five keys are there whatever the kind, and the switch adds those that only one kind fills. A
// reader of the JSON must look at "kind" before it expects "linkCode", "loadLog" or the class and
// member.
QJsonObject errorJson(const BuildError& error)
{
    QJsonObject json{{QStringLiteral("kind"), error.kindName()},
                     {QStringLiteral("file"), error.file},
                     {QStringLiteral("codeViewLine"), error.codeViewLine},
                     {QStringLiteral("fileLine"), error.fileLine},
                     {QStringLiteral("message"), error.message}};
    switch (error.kind) {
    case BuildError::Kind::Compatibility:
        json.insert(QStringLiteral("class"), error.className);
        json.insert(QStringLiteral("member"), error.member);
        break;
    case BuildError::Kind::Link:
        json.insert(QStringLiteral("linkCode"), error.linkCode);
        break;
    case BuildError::Kind::Load:
        json.insert(QStringLiteral("loadLog"), error.loadLog);
        break;
    default:
        break;
    }
    return json;
}

QJsonArray errorsJson(const QList<BuildError>& errors)
{
    QJsonArray json;
    for (const BuildError& error : errors)
        json.append(errorJson(error));
    return json;
}

// The part of a project's JSON that only a build can give; run merges these keys into the object
// with the project's status. "overrides" and "keptCopy" are left out when there is nothing to
// tell, so their absence is normal, while the two error lists are present even when empty.
QJsonObject buildJson(const BuildOutcome& outcome, const OverrideSetup& settings)
{
    QJsonObject json{{QStringLiteral("exitCode"), outcome.exitCode},
                     {QStringLiteral("errors"), errorsJson(outcome.errors)},
                     {QStringLiteral("warnings"), errorsJson(outcome.warnings)}};
    if (!settings.overrides().isEmpty())
        json.insert(QStringLiteral("overrides"), settings.json(outcome));
    if (!outcome.keptCopy.isEmpty())
        json.insert(QStringLiteral("keptCopy"), outcome.keptCopy);
    return json;
}

// Builds the rows of `sequence` and hands each outcome to `record` with its row number.
// BuildCancelled is not caught here: it passes to run, which has to save the exact state and
// choose the exit code.
void buildJobs(const BuildOptions& options, const QList<int>& sequence,
               const ProjectListModel& rows, const BuildOrder& graph, const OutputLog& log,
               const BuildPreflight& preflight, StderrNameReporter& reporter,
               InterruptWatch& interrupts,
               const std::function<void(int, const BuildOutcome&)>& record)
{
    ParallelBuild parallel(CompilerCommand::configured(), log, options.jobs, options.timeout);
    parallel.setDialogGrace(options.dialogGrace);
    parallel.setOverrides(options.settings.overrides(), options.settings.keepTemp());
    // Handed over by address below, so it has to live until parallel.run has returned.
    BuildRegistration registration(options.registration);
    parallel.setRegistration(&registration);
    // The project is set just before each report, because with several compilers at work the one
    // reported last need not be the one that fails now.
    parallel.setNameFailureHandler([&reporter](const QString& project, const QString& description) {
        reporter.setProject(project);
        reporter.nameResolutionFailed(description);
    });
    // The interrupt only asks for a cancel; ending the compilers is left to ParallelBuild, which
    // knows which ones are running.
    QObject::connect(&interrupts, &InterruptWatch::interrupted, &interrupts,
                     [&parallel] { parallel.cancel(); });
    QList<ParallelBuild::Job> jobs =
        ParallelBuild::jobsFor(sequence, rows.rows(), graph, options.jobs == 1);
    // Must come between making the jobs and running them, as the refusal is written into the jobs.
    // It takes job n to be sequence[n], and so does the callback below: with the sequence 4, 7, 2,
    // job 1 is row 7. Sorting or filtering the jobs here would credit results to the wrong
    // projects.
    preflight.refuse(jobs, sequence);
    parallel.run(jobs,
                 [&](int job, const BuildOutcome& outcome) { record(sequence[job], outcome); });
}

// The row numbers as they stand: a count of 3 gives 0, 1, 2, and an empty list gives no numbers.
// It serves both as the plain order of the run and as the "share" that leaves no row out.
QList<int> listOrder(int count)
{
    QList<int> order;
    for (int i = 0; i < count; ++i)
        order.append(i);
    return order;
}

} // namespace

namespace BuildCommand {

// The description is built at the first call and kept for the rest of the program, so the
// reference may be held. The names given here have to match the strings that parseOptions asks
// for, since nothing but the text ties the two together.
const CliCommand& command()
{
    // An empty `value` marks an option that takes none. The texts are read as Latin-1, so they
    // should stay plain ASCII.
    const auto option = [](const char* name, const char* value, const char* description) {
        return CliOption{{QString::fromLatin1(name)},
                         QString::fromLatin1(value),
                         QString::fromLatin1(description)};
    };
    static const CliCommand build{
        QStringLiteral("build"),
        {QStringLiteral("[--selected [--cascade]] [--json] [--junit FILE] [--log FILE]"),
         QStringLiteral("[--timeout SECONDS] [--dialog-grace SECONDS] [--order list|references]"),
         QStringLiteral("[--jobs N] [--register auto|always|never]"),
         QStringLiteral("[--preflight|--no-preflight] [--promote-compat]"),
         QStringLiteral("[--level K [--shard I/N] [--timings FILE]] [--exact [--state FILE]]"),
         BuildReports::synopsis(), QStringLiteral("[--history FILE]"),
         QStringLiteral("[--profile NAME] [--define NAME=VALUE]... [--outdir DIR]"),
         QStringLiteral("[--set-version MAJOR.MINOR.REVISION] [--set KEY=VALUE]... [--keep-temp]"),
         QStringLiteral("TARGET...")},
        QStringLiteral("Analyse as status does, then build every project (with --selected, those "
                       "the analysis checked) one after another, printing each result as it ends. "
                       "With --jobs N up to N compilers run at once, each project after the "
                       "projects it references; a project whose dependency failed is not built. "
                       "An ActiveX project's compiled file is registered as --register says "
                       "before any project that references it starts (regsvr32, under Wine "
                       "through wine; MARELDO_REGSVR32 when set). The compiler is MARELDO_VB6 "
                       "when set."),
        QList<CliOption>{
            option("selected", "", "Build only the projects the analysis checked."),
            option("cascade", "", "With --selected, add what a dependency makes stale."),
            option("json", "", "Print one JSON document once every build has ended."),
            option("junit", "FILE", "Write a JUnit XML report to FILE."),
            option("log", "FILE", "Write the output log to FILE instead of saida.txt."),
            option("timeout", "SECONDS", "End a build after SECONDS (default 1000.05)."),
            option("dialog-grace", "SECONDS",
                   "End a build whose compiler shows a dialog for SECONDS (default 5)."),
            option("order", "list|references",
                   "Build in list order, or each after its references."),
            option("jobs", "N", "Run up to N compilers at once (1 to 64)."),
            option("level", "K", "Build only the projects of dependency level K."),
            option("shard", "I/N", "With --level, build only the I-th of N shares of it."),
            option("timings", "FILE",
                   "Deal the shares by the times in FILE (a JUnit report or a run history)."),
            option("preflight", "",
                   "Check each project as check does first; one with an error is not built "
                   "(the default)."),
            option("no-preflight", "", "Build without checking first."),
            option("promote-compat", "",
                   "Copy each successful build's compiled file over its binary compatibility "
                   "file."),
            option("register", "auto|always|never",
                   "Register an ActiveX project's compiled file after its build: when the "
                   "compiler could not (auto, the default), always, or never.")} +
            ExactSetup::options() + BuildReports::options() + OverrideSetup::options(true),
        &run};
    return build;
}

// Each early return before the builds tells its reason on `err`. Wrong arguments and files that
// cannot be written give UsageOrInput; the outcome of the builds decides between the other codes
// at the end.
int run(const CommandArguments& arguments, QTextStream& out, QTextStream& err)
{
    const std::optional<BuildOptions> options = parseOptions(arguments, err);
    if (!options)
        return CliApplication::UsageOrInput;
    std::optional<BuildReports> reports =
        BuildReports::fromArguments(arguments, options->json, err);
    if (!reports)
        return CliApplication::UsageOrInput;
    const QString name = QStringLiteral("build");
    std::optional<BuildTimings> timings;
    // The times are read before the analysis, so a file that cannot be used ends the run early.
    // Without --timings the value stays empty and is passed on to the sharing that way.
    if (options->timings && !(timings = ShardPlan::readTimings(*options->timings, err, name)))
        return CliApplication::UsageOrInput;
    const OutputLog chosen = CliOutputFiles::chosenLog(options->logFile);
    // Collects the files this run is going to write, so that the targets can be compared with
    // them. An output added to the command has to be entered here too, or a target of the same
    // path would go unnoticed.
    QList<CliOutputFiles::WrittenFile> written{{CliOutputFiles::kOutputLog, chosen.path()}};
    if (!options->junit.isEmpty())
        written.append({kReport, options->junit});
    if (options->statePath)
        written.append({ExactSetup::kStateFile, *options->statePath});
    written += reports->writtenFiles();
    const std::optional<QList<CliTarget>> targets =
        CliOutputFiles::targetsNotWritten(options->targets, written, err, name);
    if (!targets)
        return CliApplication::UsageOrInput;

    // A report that cannot be written is known before any build runs.
    if (!options->junit.isEmpty()) {
        if (const QString problem = CliOutputFiles::writeProblem(options->junit);
            !problem.isEmpty()) {
            err << "mareldo-cli build: " << CliOutputFiles::cannotWriteText(kReport, problem)
                << '\n';
            return CliApplication::UsageOrInput;
        }
    }
    if (!reports->writable(err))
        return CliApplication::UsageOrInput;
    // Comes after the tests of arguments and report files, so that a run refused by those has not
    // made a folder.
    if (!options->settings.makeOutDir(err, name))
        return CliApplication::UsageOrInput;
    std::optional<ExactSetup> exact;
    if (options->statePath)
        exact.emplace(*options->statePath, err, name);
    // `how.exact` is null without a state file, and later steps test it for that. With one, the
    // check comes from `exact`, which is therefore declared in run and lives through the analysis
    // and the builds.
    const AnalysisOptions how{options->cascade, exact ? exact->check() : nullptr,
                              exact ? exact->unusedLine() : QString()};
    options->settings.addTo(how.exact);
    // Holds until run returns, so the analysis, the preflight and the builds work under the same
    // settings. It has to be set up before the analysis reads a project.
    const OverrideScope settingsInForce(options->settings.overrides());
    ProjectListModel rows;
    // Rows are added through the callback while the analysis goes on, and a row's number is its
    // place in that order. The log and the reporter used from here on are references taken from
    // `analysed`, which must outlive the builds.
    const auto analysed =
        AnalysedTargets::run(chosen, *targets, how, err, name,
                             [&rows](const ProjectRow& row) { rows.sl_AdicionaItem(row); });
    if (!analysed)
        return CliApplication::UsageOrInput;
    const OutputLog& log = analysed->log();
    StderrNameReporter& reporter = analysed->reporter();

    // Parallel builds wait for the projects each one references, whatever the order; the
    // problems of the graph matter only then. One compiler in list order only skips a project
    // whose dependency failed before it.
    const BuildOrder graph = BuildOrder::fromRows(rows.rows());
    if (options->byReferences || options->jobs > 1 || options->level) {
        OrderCommand::reportProblems(graph, err, QStringLiteral("build"));
        // A cycle leaves no order in which each project follows its references. Returning here
        // also keeps the dereference of graph.order() below from meeting a graph with cycles.
        if (!graph.cycles().isEmpty())
            return CliApplication::Failed;
    }
    // Every row in the order of the run; those to build in that order.
    const QList<int> order = options->byReferences ? *graph.order() : listOrder(rows.count());
    // Without a level the share is the whole list, so the filter below then depends on the checks
    // alone.
    const QList<int> shareOfLevel =
        options->level
            ? ShardPlan::share(graph, *options->level, options->shard, options->shards, timings)
            : listOrder(rows.count());
    // Keeps the order of the run and only leaves rows out. With the order 2, 0, 1, a share of rows
    // 0 and 2, and row 0 unchecked under --selected, the sequence is just 2.
    QList<int> sequence;
    for (const int i : order) {
        if (shareOfLevel.contains(i) && (!options->selected || rows.row(i).checked))
            sequence.append(i);
    }

    // With --no-preflight an empty object takes its place: it holds no findings and has stopped
    // nothing, so the calls on it further down need no test of their own.
    const BuildPreflight preflight =
        options->preflight ? BuildPreflight::run(rows.rows(), sequence, err) : BuildPreflight();

    QList<JUnitCase> cases;
    QHash<int, QJsonObject> built; // each built row's exit code and errors, by row
    bool allOk = true;
    bool failedBeyondPreflight = false; // a compiler's failure, or a promotion's
    // Takes in one ended project, whether it was built, refused or skipped. The outcome is put
    // into the row first, because the promotion, the exact record, the printed line and the
    // reports below read the row.
    const auto record = [&](int i, const BuildOutcome& outcome) {
        outcome.applyTo(rows, i);
        allOk = allOk && outcome.result == StatusKey::Ok;
        // Only an outcome that was really built counts here. If project A is refused by the
        // preflight and B is therefore not built, `allOk` turns false while this stays false, and
        // that difference picks the exit code at the end.
        failedBeyondPreflight =
            failedBeyondPreflight || (outcome.built && outcome.result != StatusKey::Ok);
        // The tests run from left to right, so a file is copied only after a good build. When the
        // copy fails the run counts as failed, yet the project keeps its Ok result in the row and
        // in the JUnit case.
        if (options->promoteCompat && outcome.result == StatusKey::Ok &&
            !BuildPreflight::promote(rows.row(i), err)) {
            allOk = false;
            failedBeyondPreflight = true;
        }
        // Comes after the promotion, which may just have replaced a file. Failed builds are not
        // recorded.
        if (how.exact && outcome.result == StatusKey::Ok)
            ExactSession::recordBuild(*how.exact, rows.rows(), graph, i);
        const ProjectRow& row = rows.row(i);
        QStringList warnings;
        for (const BuildError& warning : outcome.warnings)
            warnings.append(warning.text());
        // A project without a name goes by its path. Only the first error's kind is carried over,
        // and it is empty when there was no error.
        cases.append({row.name.isEmpty() ? row.path : row.name, row.path, outcome.result,
                      outcome.message(), outcome.report, outcome.seconds,
                      outcome.errors.isEmpty() ? QString() : outcome.errors.first().kindName(),
                      warnings});
        // A project the preflight stopped names its errors too, of kind preflight.
        if (outcome.built || !outcome.errors.isEmpty())
            built.insert(i, buildJson(outcome, options->settings));
        // Told on `err` because with --json the standard output must hold nothing but the
        // document.
        if (!outcome.keptCopy.isEmpty())
            err << "mareldo-cli build: kept the copy " << outcome.keptCopy << '\n';
        if (!options->json) {
            out << StatusCommand::formatLine(row) << '\n';
            // Flushed for each project, so that whoever follows the output sees a result when it
            // ends and not when a buffer fills up.
            out.flush();
        }
        // Follows the project's own line, so its annotations appear below it.
        reports->record(i, row, outcome, out);
    };

    // An interrupt ends the running compilers before the program ends, rather than leaving
    // them to hold the projects' files and write into the log.
    try {
        // Lives only within this block: it covers the builds, not the analysis before them or the
        // writing of reports after them.
        InterruptWatch interrupts;
        buildJobs(*options, sequence, rows, graph, log, preflight, reporter, interrupts, record);
    } catch (const BuildCancelled&) {
        // What was built before the interrupt is current: its records are kept.
        if (exact)
            exact->save(err, name);
        // Returning here leaves out the JSON document, the JUnit report and the history line; the
        // lines printed so far are the only account of the run.
        err << "mareldo-cli build: interrupted; the compilers it started were ended\n";
        return CliApplication::Interrupted;
    }

    // A state that cannot be saved spoils the result of the run but does not stop it, so the
    // reports below are still written.
    if (exact && !exact->save(err, name))
        allOk = false;
    if (options->json) {
        QJsonArray projects;
        // Lists each row of the run's order, including rows outside the sequence. Those have no
        // entry in `built`, so value() gives an empty object and they show only what the status
        // analysis knows.
        for (const int i : order) {
            QJsonObject project = StatusCommand::toJson(rows.row(i));
            const QJsonObject extra = built.value(i);
            for (auto it = extra.begin(); it != extra.end(); ++it)
                project.insert(it.key(), it.value());
            // Inserted after the merge, so it would replace a build key of the same name.
            if (options->preflight)
                project.insert(QStringLiteral("findings"), preflight.json(i));
            projects.append(project);
        }
        const QJsonObject document{
            {QStringLiteral("projects"), projects},
            {QStringLiteral("log"), QJsonArray::fromStringList(log.lines())}};
        out << QJsonDocument(document).toJson(QJsonDocument::Indented);
    }
    if (!options->junit.isEmpty()) {
        // The test before the builds cannot promise that the write still succeeds after them, for
        // instance when the disk has filled up. The failure then decides the exit code, even if
        // each build went well.
        try {
            JUnitReport::write(options->junit, cases);
        } catch (const MareldoError& error) {
            err << "mareldo-cli build: "
                << CliOutputFiles::cannotWriteText(kReport, error.description()) << '\n';
            return CliApplication::UsageOrInput;
        }
    }
    if (!reports->finish(rows.rows(), order, err))
        return CliApplication::UsageOrInput;
    // What the preflight alone stopped is a problem of the machine, not of the code.
    if (!allOk && !failedBeyondPreflight && preflight.stoppedAny() && !analysed->anyUnreadable())
        return CliApplication::FoundErrors;
    // A project that could not be read makes the run fail even when each build succeeded. A run
    // with nothing to build and nothing unreadable ends in Success, because `allOk` starts out
    // true.
    return allOk && !analysed->anyUnreadable() ? CliApplication::Success : CliApplication::Failed;
}

} // namespace BuildCommand
