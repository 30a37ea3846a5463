#include "cli/CliApplication.h"

#include "cli/BuildCommand.h"
#include "cli/FindCommand.h"
#include "cli/OrderCommand.h"
#include "cli/StatusCommand.h"

#include <QTextStream>

#include <cstdio>

namespace CliApplication {

QString usage()
{
    return QStringLiteral(
        "Usage: mareldo-cli COMMAND [OPTIONS] ...\n"
        "\n"
        "Commands:\n"
        "  status [--json] [--log FILE] [--cascade] TARGET...\n"
        "      Analyse every project of the targets (list files .vbc, project group files\n"
        "      .vbg or project files .vbp) and print one line per project: status, checked,\n"
        "      type, name, path, error. --cascade also makes stale a project whose\n"
        "      dependency in the list is to be rebuilt or has a newer compiled file.\n"
        "  build [--selected [--cascade]] [--json] [--junit FILE] [--log FILE]\n"
        "        [--timeout SECONDS] [--order list|references] [--jobs N]\n"
        "        [--level K [--shard I/N]] TARGET...\n"
        "      Analyse as status does, then build every project (with --selected, those the\n"
        "      analysis checked) one after another, printing each result as it ends.\n"
        "      --order references builds each project after the projects it references.\n"
        "      --jobs N runs up to N compilers at once, each project after those it\n"
        "      references; a project whose dependency failed is not built. --level K\n"
        "      builds the projects of one level alone, --shard I/N the I-th of N shares\n"
        "      of it (dealt round-robin in list order).\n"
        "      --junit writes a JUnit XML report; --timeout limits each build (default\n"
        "      1000.05 seconds). The compiler is MARELDO_VB6 when set.\n"
        "  order [--json] TARGET...\n"
        "      Print the projects in build order, each with the projects it waits for.\n"
        "  plan [--json] TARGET...\n"
        "      Print the dependency levels: level 0 waits for no project of the targets,\n"
        "      level k only for projects of lower levels; one line per level.\n"
        "  find DIR\n"
        "      Print the project files under DIR, in the order they are found.\n"
        "\n"
        "Options:\n"
        "  --help       Show this text.\n"
        "  --version    Show the version.\n"
        "\n"
        "Exit codes: 0 success, 1 a build that did not end \"ok\", 2 bad usage or a target that\n"
        "cannot be read. An interrupted build (Ctrl+C, SIGTERM, SIGHUP) ends the compilers it\n"
        "started, then ends by the same signal; a second interrupt ends it at once.\n");
}

int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return run(arguments, out, err);
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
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
    if (command == QLatin1String("status"))
        return StatusCommand::run(rest, out, err);
    if (command == QLatin1String("build"))
        return BuildCommand::run(rest, out, err);
    if (command == QLatin1String("order"))
        return OrderCommand::run(rest, out, err);
    if (command == QLatin1String("plan"))
        return OrderCommand::run(rest, out, err, OrderCommand::Output::Levels);
    if (command == QLatin1String("find"))
        return FindCommand::run(rest, out, err);
    err << "mareldo-cli: "
        << (command.isEmpty() ? QStringLiteral("no command given")
                              : QStringLiteral("unknown command '%1'").arg(command))
        << "; see mareldo-cli --help\n";
    return UsageOrInput;
}

} // namespace CliApplication
