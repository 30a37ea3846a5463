/*
 * Describes the doctor command and runs it. run() refuses operands, has MachineCheck gather its
 * findings for the configured compiler, prints them in the order they came and derives the exit
 * code from their severities. The checks themselves are all made in MachineCheck; here they are
 * only shown and judged.
 */
#include "cli/DoctorCommand.h"

#include "builder/CompilerCommand.h"
#include "cli/CliApplication.h"
#include "cli/CliCommand.h"
#include "cli/CommandArguments.h"
#include "cli/MachineCheck.h"

#include <QTextStream>

#include <algorithm>

namespace DoctorCommand {

const CliCommand& command()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const CliCommand doctor{
        QStringLiteral("doctor"),
        {QStringLiteral("[--wine]")},
        QStringLiteral("Check the build machine: the compiler and where it was found, C2.EXE and "
                       "LINK.EXE beside it, its file version; under Wine the display, the "
                       "prefix's architecture, msvbvm60.dll and oleaut32.dll, and the controls "
                       "registered from outside the system folder. One line per finding: ok, "
                       "warning or error, its subject, then what was found or what to do. Exit "
                       "code 1 when there is an error."),
        {{{QStringLiteral("wine")},
          {},
          QStringLiteral("Check the Wine prefix even when the compiler is not run through Wine.")}},
        &run};
    return doctor;
}

int run(const CommandArguments& arguments, QTextStream& out, QTextStream& err)
{
    // Refused before any check runs, so a usage mistake prints no findings on `out`.
    if (!arguments.operands().isEmpty()) {
        err << "mareldo-cli doctor: it takes no target; see mareldo-cli doctor --help\n";
        return CliApplication::UsageOrInput;
    }
    const QList<MachineCheck::Finding> findings =
        MachineCheck::run(CompilerCommand::configured(), arguments.isSet("wine"));
    for (const MachineCheck::Finding& finding : findings)
        out << MachineCheck::severityName(finding.severity) << '\t' << finding.subject << '\t'
            << finding.text << '\n';
    // Warnings leave the exit code at Success: two warnings and no error still succeed, while a
    // single error gives Failed. The findings are printed before this, whatever the outcome.
    const bool anyError =
        std::any_of(findings.cbegin(), findings.cend(), [](const MachineCheck::Finding& f) {
            return f.severity == MachineCheck::Severity::Error;
        });
    return anyError ? CliApplication::Failed : CliApplication::Success;
}

} // namespace DoctorCommand
