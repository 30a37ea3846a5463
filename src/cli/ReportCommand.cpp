/*
 * Makes an HTML page from the last runs of a build history. parseOptions checks the command line,
 * then run tests that the page can be written, reads the history and writes the page, in that
 * order, so a bad option or target file is told before the history is read. Failures end with the
 * same exit code and a message on the error stream; lines of the history that hold no run are just
 * reported.
 */
#include "cli/ReportCommand.h"

#include "builder/HtmlReport.h"
#include "builder/RunHistory.h"
#include "cli/CliApplication.h"
#include "cli/CliCommand.h"
#include "cli/CliOutputFiles.h"
#include "cli/CommandArguments.h"
#include "cli/FileIdentity.h"
#include "platform/MareldoError.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// The page's name in messages, shared so that they all call it the same.
const QString kPage = QStringLiteral("HTML report");

// Filled by position in parseOptions, so the order of the first two fields matters: swapped, the
// page and the history would trade places.
struct ReportOptions
{
    QString html;
    QString history;
    int runs = HtmlReport::kDefaultRuns;
};

std::optional<ReportOptions> parseOptions(const CommandArguments& arguments, QTextStream& err)
{
    const auto fail = [&err](const QString& why) {
        err << "mareldo-cli report: " << why << '\n';
        return std::nullopt;
    };
    if (arguments.operands().size() != 1)
        return fail(QStringLiteral("give exactly one history file; see mareldo-cli report --help"));
    // `runs` is not listed and keeps its default until --runs changes it.
    ReportOptions options{arguments.value("html"), arguments.operands().constFirst()};
    // Catches both a missing --html and one given an empty name.
    if (options.html.isEmpty())
        return fail(QStringLiteral("--html FILE is what the report writes; give it"));
    if (arguments.isSet("runs")) {
        bool ok = false;
        options.runs = arguments.value("runs").toInt(&ok);
        // `ok` is needed for the message to fit text that is no number; the bounds 1 and 1000 are
        // themselves allowed.
        if (!ok || options.runs < 1 || options.runs > 1000)
            return fail(QStringLiteral("--runs takes a number of runs from 1 to 1000"));
    }
    // The page is written to the path of --html, so if that were the history, the recorded runs
    // would be lost. The check must come before anything is written.
    if (FileIdentity(options.html).isSameFile(FileIdentity(options.history)))
        return fail(QStringLiteral("the %1 %2 and the history %3 are the same file")
                        .arg(kPage, options.html, options.history));
    return options;
}

} // namespace

namespace ReportCommand {

const CliCommand& command()
{
    static const CliCommand report{
        QStringLiteral("report"),
        {QStringLiteral("--html FILE [--runs N] HISTORY")},
        QStringLiteral("Write one HTML page from a history that build --history keeps: the last "
                       "run's projects with their first errors and reports, the slowest projects, "
                       "those that failed in some runs and built in others, and the last runs "
                       "side by side. The page needs nothing but a browser."),
        {{{QStringLiteral("html")},
          QStringLiteral("FILE"),
          QStringLiteral("Write the page to FILE.")},
         {{QStringLiteral("runs")},
          QStringLiteral("N"),
          QStringLiteral("Show the last N runs (default 10).")}},
        &run};
    return report;
}

int run(const CommandArguments& arguments, QTextStream& out, QTextStream& err)
{
    const std::optional<ReportOptions> options = parseOptions(arguments, err);
    if (!options)
        return CliApplication::UsageOrInput;
    // Asked ahead of the reading, so that a page that cannot be written is told without going
    // through the history. The write below can still fail and has its own handler.
    if (const QString problem = CliOutputFiles::writeProblem(options->html); !problem.isEmpty()) {
        err << "mareldo-cli report: " << CliOutputFiles::cannotWriteText(kPage, problem) << '\n';
        return CliApplication::UsageOrInput;
    }
    RunHistory::Contents history;
    try {
        history = RunHistory::read(options->history, options->runs);
    } catch (const MareldoError& error) {
        err << "mareldo-cli report: " << error.description() << '\n';
        return CliApplication::UsageOrInput;
    }
    // These lines do not change the exit code: the page is made from the runs that could be read.
    for (const int line : std::as_const(history.unreadLines))
        err << "mareldo-cli report: " << options->history << ": line " << line
            << " holds no run; left out\n";
    try {
        // The page is given the history's bare file name, without its folder.
        HtmlReport::write(options->html, history.runs, QFileInfo(options->history).fileName());
    } catch (const MareldoError& error) {
        err << "mareldo-cli report: " << CliOutputFiles::cannotWriteText(kPage, error.description())
            << '\n';
        return CliApplication::UsageOrInput;
    }
    // The count is of the runs read, not of the number asked for with --runs.
    out << options->html << ": " << history.runs.size() << " runs of " << options->history << '\n';
    return CliApplication::Success;
}

} // namespace ReportCommand
