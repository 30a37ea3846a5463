/*
 * Unregisters the compiled files of the targets' ActiveX projects, going through the build order
 * backwards. For each project run asks compiledFileToUnregister for a file on disk, hands it to
 * ComRegistration and has tell print the outcome. A project with no such file is skipped and
 * leaves the exit code alone; a failed one does not stop the loop, but makes the whole run end as
 * Failed.
 */
#include "cli/UnregisterCommand.h"

#include "analysis/BuildOrder.h"
#include "analysis/clsVBPParser.h"
#include "builder/ComRegistration.h"
#include "cli/CliApplication.h"
#include "cli/CliCommand.h"
#include "cli/CliTargets.h"
#include "cli/CommandArguments.h"
#include "cli/OrderCommand.h"
#include "platform/MareldoError.h"
#include "platform/PathLookup.h"

#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

const QString kName = QStringLiteral("unregister");

// What one project's line says: "unregistered", "failed" or "skipped", then the project, then
// the file or why.
void tell(QTextStream& out, const char* what, const QString& project, const QString& detail)
{
    out << what << '\t' << project << '\t' << detail << '\n';
    // Flushed line by line, so that a reader sees each outcome before work on the next project
    // begins.
    out.flush();
}

// The compiled file of an ActiveX project, through the reading a build does; its notes go to a
// log of their own, not the user's. Empty, with `why`, when there is none to unregister.
QString compiledFileToUnregister(const QString& project, const OutputLog& notes, QString& why)
{
    const QString type = ComRegistration::projectType(project);
    // Settled before the parse, so that a project of another type is never parsed. An empty type
    // stands for a project that could not be read.
    if (!ComRegistration::isActiveXType(type)) {
        why = type.isEmpty() ? QStringLiteral("not a project that can be read")
                             : QStringLiteral("not an ActiveX project (Type=%1)").arg(type);
        return {};
    }
    clsVBPParser parser(notes);
    // A project that cannot be parsed becomes a skipped line with its reason; uncaught, the error
    // would end the run for the projects still to come.
    try {
        parser.AbreProjeto(project);
    } catch (const MareldoError& error) {
        why = error.description();
        return {};
    }
    // PathArqCompilado is read only here, after AbreProjeto has gone through the project.
    QString onDisk = PathLookup::locate(parser.PathArqCompilado);
    if (parser.PathArqCompilado.isEmpty() || onDisk.isEmpty()) {
        why = QStringLiteral("its compiled file is not there: %1").arg(parser.PathArqCompilado);
        return {};
    }
    return onDisk;
}

} // namespace

namespace UnregisterCommand {

const CliCommand& command()
{
    static const CliCommand unregister{
        kName,
        {QStringLiteral("TARGET...")},
        QStringLiteral("Unregister the compiled file of every ActiveX project of the targets "
                       "(regsvr32 /u /s, or FILE /unregserver), the last of the build order "
                       "first; one line per project: unregistered, failed or skipped, the "
                       "project, then the file or why."),
        {},
        &run};
    return unregister;
}

int run(const CommandArguments& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.operands().isEmpty()) {
        err << "mareldo-cli unregister: no target given; see mareldo-cli unregister --help\n";
        return CliApplication::UsageOrInput;
    }
    const std::optional<QList<CliTarget>> targets =
        CliTargets::read(arguments.operands(), err, kName);
    if (!targets)
        return CliApplication::UsageOrInput;
    const BuildOrder graph = BuildOrder::read(CliTargets::projectPaths(*targets));
    OrderCommand::reportProblems(graph, err, kName);
    std::optional<QList<int>> order = graph.order();
    // Without a build order there is nothing to reverse, so the run ends before it unregisters a
    // single file.
    if (!order)
        return CliApplication::Failed;
    std::reverse(order->begin(), order->end());

    // Declared before notes, so it is destroyed after it; the directory and the log in it are
    // removed when run returns.
    QTemporaryDir scratch;
    const OutputLog notes(scratch.filePath(QStringLiteral("saida.txt")));
    ComRegistration registration;
    bool allDone = true;
    for (const int i : *order) {
        const QString& project = graph.project(i).path;
        QString why;
        const QString file = compiledFileToUnregister(project, notes, why);
        if (file.isEmpty()) {
            tell(out, "skipped", project, why);
            continue;
        }
        const QString failure = registration.run(file, ComRegistration::Action::Unregister);
        // An empty failure means success. The registration has already run on the line above, so
        // an earlier failure cuts short only this test, not the work.
        allDone = allDone && failure.isEmpty();
        tell(out, failure.isEmpty() ? "unregistered" : "failed", project,
             failure.isEmpty() ? file : failure);
    }
    return allDone ? CliApplication::Success : CliApplication::Failed;
}

} // namespace UnregisterCommand
