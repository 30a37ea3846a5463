/*
 * Picks one command from the program's arguments, runs it and returns its exit code. The run that
 * takes only arguments wraps stdout and stderr and passes on to the other, which does the work on
 * whatever streams it is given. Both the dispatch and the help text go through the one table in
 * commands(), so a command added there can be run and is listed.
 */
#include "cli/CliApplication.h"

#include "cli/BuildCommand.h"
#include "cli/CheckCommand.h"
#include "cli/CliCommand.h"
#include "cli/CliHelp.h"
#include "cli/CommandArguments.h"
#include "cli/DoctorCommand.h"
#include "cli/FindCommand.h"
#include "cli/OrderCommand.h"
#include "cli/ReportCommand.h"
#include "cli/StatusCommand.h"
#include "cli/UnregisterCommand.h"

#include <QTextStream>

#include <cstdio>

namespace {

// Every command the program knows, in the order its help lists them.
const QList<const CliCommand*>& commands()
{
    // The table holds addresses, so each function named here must return a reference to an object
    // that outlives the table, as the static in CheckCommand does.
    static const QList<const CliCommand*> all{
        &StatusCommand::command(),     &BuildCommand::command(),      &CheckCommand::command(),
        &OrderCommand::orderCommand(), &OrderCommand::planCommand(),  &FindCommand::command(),
        &ReportCommand::command(),     &UnregisterCommand::command(), &DoctorCommand::command()};
    return all;
}

} // namespace

namespace CliApplication {

QString usage()
{
    // These entries only feed the help text. run compares the same names by hand, so a new program
    // option has to be added in both places.
    const QList<CliOption> options{
        {{QStringLiteral("h"), QStringLiteral("help")},
         {},
         QStringLiteral("Show this help; after a command, that command's help.")},
        {{QStringLiteral("version")}, {}, QStringLiteral("Show the version.")}};
    return QStringLiteral("Usage: mareldo-cli COMMAND [OPTIONS] ...\n\nCommands:\n") +
           CliHelp::overview(commands()) + QStringLiteral("\nOptions:\n") +
           CliHelp::options(options) + QLatin1Char('\n') +
           CliHelp::paragraph(QStringLiteral(
               "Exit codes: 0 success, 1 a build that did not end \"ok\" or a project that could "
               "not be read, 2 bad usage, a target that cannot be read, or a log or report that "
               "cannot be written or would be a file the run reads, 3 a check (check, or build's "
               "preflight) that found an error. An interrupted build (Ctrl+C, "
               "SIGTERM, SIGHUP) ends the "
               "compilers it started, then ends by the same signal; a second interrupt ends it at "
               "once."));
}

int run(const QStringList& arguments)
{
    // Both streams buffer their text; what is left is written when they are destroyed on return.
    QTextStream out(stdout);
    QTextStream err(stderr);
    return run(arguments, out, err);
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // Element 0 is the program itself: "mareldo-cli check --json a.vbp" gives the command "check"
    // and the rest "--json a.vbp". With no arguments, value(1) is an empty string and mid(2) an
    // empty list, so no length check is needed.
    const QString command = arguments.value(1);
    const QStringList rest = arguments.mid(2);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out << usage();
        return Success;
    }
    if (command == QLatin1String("--version")) {
        out << "mareldo-cli " << MARELDO_VERSION << '\n';
        return Success;
    }
    // Names must match exactly, letter case included: "Check" is an unknown command.
    for (const CliCommand* known : commands()) {
        if (known->name != command)
            continue;
        CommandArguments parsed(*known);
        if (!parsed.parse(rest)) {
            err << "mareldo-cli " << command << ": " << parsed.errorText() << '\n';
            return UsageOrInput;
        }
        // Help is all that is done: no log is taken, nothing is read.
        if (parsed.helpAsked()) {
            out << CliHelp::command(*known);
            return Success;
        }
        return known->run(parsed, out, err);
    }
    // A known command has returned inside the loop, so only a missing or unmatched name gets here.
    err << "mareldo-cli: "
        << (command.isEmpty() ? QStringLiteral("no command given")
                              : QStringLiteral("unknown command '%1'").arg(command))
        << "; see mareldo-cli --help\n";
    return UsageOrInput;
}

} // namespace CliApplication
