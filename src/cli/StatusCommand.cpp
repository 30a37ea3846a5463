/*
 * Analyses the projects of the targets and prints what it finds, as tab-separated lines while the
 * analysis goes on or as one JSON document after it. run parses the options, refuses targets that
 * clash with the files it writes, puts the overrides in force and hands the analysis a callback
 * that receives the rows. The look at the disk, the exact check and the overrides are locals of
 * run, so they last through the analysis. The state of the exact check is saved only after an
 * analysis that gave a result.
 */
#include "cli/StatusCommand.h"

#include "analysis/OverrideScope.h"
#include "analysis/ProjectStatus.h"
#include "cli/AnalysedTargets.h"
#include "cli/CliApplication.h"
#include "cli/CliCommand.h"
#include "cli/CliOutputFiles.h"
#include "cli/CliTargets.h"
#include "cli/CommandArguments.h"
#include "cli/ExactSetup.h"
#include "cli/OverrideSetup.h"
#include "cli/StderrNameReporter.h"
#include "platform/LookupScope.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>
#include <QTimeZone>

namespace {

constexpr qint64 kFlushMs = 100;

// parseOptions fills this by position, so the order of the members must match its braces: cascade
// and explain, both bool, could be swapped and still compile.
struct StatusOptions
{
    bool json = false;
    QString logFile;
    QStringList targets;
    bool cascade = false;
    bool explain = false;
    std::optional<QString> statePath; // with the exact check
    OverrideSetup settings;           // what the builds would be made with
};

std::optional<StatusOptions> parseOptions(const CommandArguments& arguments, QTextStream& err)
{
    if (arguments.operands().isEmpty()) {
        err << "mareldo-cli status: no target given; see mareldo-cli status --help\n";
        return std::nullopt;
    }
    const std::optional<QString> statePath =
        ExactSetup::statePath(arguments, err, QStringLiteral("status"));
    // Three cases: no value goes on without the exact check, an empty path ends the command, and
    // another path becomes the state file.
    if (statePath && statePath->isEmpty())
        return std::nullopt;
    std::optional<OverrideSetup> settings =
        OverrideSetup::parse(arguments, err, QStringLiteral("status"), false);
    if (!settings)
        return std::nullopt;
    return StatusOptions{arguments.isSet("json"),    arguments.value("log"),
                         arguments.operands(),       arguments.isSet("cascade"),
                         arguments.isSet("explain"), statePath,
                         std::move(*settings)};
}

} // namespace

namespace StatusCommand {

// Built at the first call and kept to the end of the program, so the reference stays good. The
// false given to OverrideSetup::options matches the one parseOptions gives to
// OverrideSetup::parse.
const CliCommand& command()
{
    static const CliCommand status{
        QStringLiteral("status"),
        {QStringLiteral("[--json] [--log FILE] [--cascade] [--explain] [--exact [--state FILE]]"),
         QStringLiteral("[--profile NAME] [--define NAME=VALUE]... [--outdir DIR]"),
         QStringLiteral("[--set-version MAJOR.MINOR.REVISION] [--set KEY=VALUE]... TARGET...")},
        QStringLiteral("Analyse every project of the targets (list files .vbc, project group files "
                       ".vbg or project files .vbp) and print one line per project: status, "
                       "checked, type, name, path, error."),
        QList<CliOption>{
            {{QStringLiteral("json")},
             {},
             QStringLiteral("Print one JSON document, the log's lines with it.")},
            {{QStringLiteral("log")},
             QStringLiteral("FILE"),
             QStringLiteral("Write the output log to FILE instead of saida.txt.")},
            {{QStringLiteral("cascade")},
             {},
             QStringLiteral("Also take for stale a project whose dependency is stale or newer.")},
            {{QStringLiteral("explain")},
             {},
             QStringLiteral("Add a column that says why each project is stale or current.")}} +
            ExactSetup::options() + OverrideSetup::options(false),
        &run};
    return status;
}

// Empty fields keep their tabs, so a column is found by its position: a row without an error ends
// in a tab.
QString formatLine(const ProjectRow& row)
{
    return QStringList{row.statusKey, row.checked ? QStringLiteral("yes") : QStringLiteral("no"),
                       row.type,      row.name,
                       row.path,      row.error}
        .join(QLatin1Char('\t'));
}

// The reasons go after the six fixed columns, whose positions stay the same with or without them.
QString formatLine(const ProjectRow& row, bool explain)
{
    const QString line = formatLine(row);
    return explain ? line + QLatin1Char('\t') + StaleReasons::text(row.reasons) : line;
}

QJsonObject toJson(const StaleReason& reason)
{
    // A zero time becomes JSON null rather than a date. Others are cut from nanoseconds to whole
    // milliseconds: 1'500'000'000 ns is 1500 ms, written 1970-01-01T00:00:01.500Z.
    const auto time = [](FileTime at) {
        return at.isZero()
                   ? QJsonValue()
                   : QJsonValue(QDateTime::fromMSecsSinceEpoch(
                                    FileTimes::toUnixNanoseconds(at) / 1'000'000, QTimeZone::utc())
                                    .toString(Qt::ISODateWithMs));
    };
    return QJsonObject{{QStringLiteral("kind"), StaleReason::kindName(reason.kind)},
                       {QStringLiteral("file"), reason.file},
                       {QStringLiteral("time"), time(reason.time)},
                       {QStringLiteral("compiledTime"), time(reason.compiledTime)}};
}

// The reasons go in whether or not explain was asked for, as an empty array when the row has none.
QJsonObject toJson(const ProjectRow& row)
{
    QJsonArray reasons;
    for (const StaleReason& reason : row.reasons)
        reasons.append(toJson(reason));
    return QJsonObject{
        {QStringLiteral("path"), row.path},        {QStringLiteral("name"), row.name},
        {QStringLiteral("status"), row.statusKey}, {QStringLiteral("checked"), row.checked},
        {QStringLiteral("type"), row.type},        {QStringLiteral("error"), row.error},
        {QStringLiteral("reasons"), reasons}};
}

int run(const CommandArguments& arguments, QTextStream& out, QTextStream& err)
{
    const std::optional<StatusOptions> options = parseOptions(arguments, err);
    if (!options)
        return CliApplication::UsageOrInput;
    const QString name = QStringLiteral("status");
    // One look at the disk for the whole run: the check that no file it writes is one of its
    // projects stats each project once, and the walk asks the same look again. The run writes
    // only its log, and a write drops only what concerns the file written.
    const LookupScope scope;
    const OutputLog chosen = CliOutputFiles::chosenLog(options->logFile);
    // Each file the run writes must be listed here before the targets are read, since the check
    // below compares only against this list.
    QList<CliOutputFiles::WrittenFile> written{{CliOutputFiles::kOutputLog, chosen.path()}};
    if (options->statePath)
        written.append({ExactSetup::kStateFile, *options->statePath});
    const std::optional<QList<CliTarget>> targets =
        CliOutputFiles::targetsNotWritten(options->targets, written, err, name);
    if (!targets)
        return CliApplication::UsageOrInput;
    std::optional<ExactSetup> exact;
    if (options->statePath)
        exact.emplace(*options->statePath, err, name);
    // how keeps the pointer that exact->check() gives, so exact must stay alive and in place until
    // the analysis has returned. Without a state path the pointer is null and the line empty.
    const AnalysisOptions how{options->cascade, exact ? exact->check() : nullptr,
                              exact ? exact->unusedLine() : QString()};
    options->settings.addTo(how.exact);
    // Named so that it lives to the end of run: a temporary would be gone before the analysis
    // starts.
    const OverrideScope settingsInForce(options->settings.overrides());

    QJsonArray projects;
    QElapsedTimer sinceFlush;
    sinceFlush.start();
    // The callback holds run's locals by reference, so it must not be kept beyond this call.
    const auto analysed =
        AnalysedTargets::run(chosen, *targets, how, err, name, [&](const ProjectRow& row) {
            if (options->json) {
                // Rows are gathered, not printed, since the document can be written only when it
                // is complete.
                projects.append(toJson(row));
            } else {
                out << formatLine(row, options->explain) << '\n';
                // Lines reach a pipe as they come, a few
                // times a second rather than one write each.
                if (sinceFlush.hasExpired(kFlushMs)) {
                    // The time is looked at only when a row arrives: one at 30 ms waits in the
                    // buffer, and one at 130 ms sends both and starts the count again.
                    out.flush();
                    sinceFlush.restart();
                }
            }
        });
    // Sends the rows held since the last timed flush. It comes before the check of the result, so
    // that rows already printed are not held back when the analysis gives none.
    out.flush();
    if (!analysed)
        return CliApplication::UsageOrInput;

    // Reached only with a result: a run that ends above prints no JSON at all, not a partial
    // document.
    if (options->json) {
        const QJsonObject document{
            {QStringLiteral("projects"), projects},
            {QStringLiteral("log"), QJsonArray::fromStringList(analysed->log().lines())}};
        out << QJsonDocument(document).toJson(QJsonDocument::Indented);
    }
    // Times found again with unchanged content spare the next run reading those files.
    if (exact)
        exact->save(err, name);
    // A project that could not be read is a row like any other, but the run did not see it all.
    return analysed->anyUnreadable() ? CliApplication::Failed : CliApplication::Success;
}

} // namespace StatusCommand
