/*
 * Checks that one existing folder was given, lets clsVBPParser collect the project files under it,
 * and prints them one per line. Projects go to standard output, while notes and errors go to
 * standard error, so a pipe receives paths alone. The parser writes its notes to a log in a
 * temporary folder, which is read back once the search is over.
 */
#include "cli/FindCommand.h"

#include "analysis/clsVBPParser.h"
#include "cli/CliApplication.h"
#include "cli/CliCommand.h"
#include "cli/CommandArguments.h"
#include "platform/MareldoError.h"
#include "platform/PathLookup.h"

#include <QTemporaryDir>
#include <QTextStream>

namespace FindCommand {

const CliCommand& command()
{
    static const CliCommand find{
        QStringLiteral("find"),
        {QStringLiteral("DIR")},
        QStringLiteral("Print the project files under DIR, in the order they are found."),
        {},
        &run};
    return find;
}

int run(const CommandArguments& arguments, QTextStream& out, QTextStream& err)
{
    const QStringList operands = arguments.operands();
    if (operands.size() != 1) {
        err << "mareldo-cli find: give exactly one folder; see mareldo-cli find --help\n";
        return CliApplication::UsageOrInput;
    }
    const QString folder = PathLookup::locate(operands[0]);
    if (folder.isEmpty() || !PathLookup::folderExists(folder)) {
        err << "mareldo-cli find: " << operands[0] << ": " << MareldoError::pathNotFoundText()
            << '\n';
        return CliApplication::UsageOrInput;
    }

    // Folders that cannot be listed are noted by the search in a log of its own, which this
    // command passes on to standard error instead of touching the user's output log.
    QTemporaryDir scratch;
    // The log lies inside `scratch`, which is removed with its contents on return, so the notes
    // must be read before then.
    const OutputLog notes(scratch.filePath(QStringLiteral("saida.txt")));
    clsVBPParser parser(notes);
    try {
        parser.CarregaColProjetos(folder);
    } catch (const MareldoError& error) {
        err << "mareldo-cli find: " << error.description() << '\n';
        return CliApplication::UsageOrInput;
    }
    // as_const keeps the loop from detaching, and so copying, the shared list.
    for (const QString& project : std::as_const(parser.colProjetos))
        out << project << '\n';
    // Notes do not change the exit code: a search that skipped a folder still returns Success.
    for (const QString& note : notes.lines())
        err << "mareldo-cli find: " << note << '\n';
    return CliApplication::Success;
}

} // namespace FindCommand
