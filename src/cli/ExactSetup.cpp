/*
 * Gives a command what it needs for the exact check: two options, the state file they select and a
 * session on that file. A caller asks statePath first, stops when the answer is an empty string,
 * and constructs an ExactSetup only when a path came back. The constructor opens the session and
 * does not throw on a reported problem, so the run goes on; save comes last.
 */
#include "cli/ExactSetup.h"

#include "builder/CompilerCommand.h"
#include "cli/CliCommand.h"
#include "cli/CommandArguments.h"

#include <QTextStream>

const QString ExactSetup::kStateFile = QStringLiteral("state file");

QList<CliOption> ExactSetup::options()
{
    return {{{QStringLiteral("exact")},
             {},
             QStringLiteral("Decide by content: the project file, libraries, compatibility file "
                            "and settings too, against the last build's record.")},
            {{QStringLiteral("state")},
             QStringLiteral("FILE"),
             QStringLiteral("With --exact, keep the records in FILE (default: beside the first "
                            "target, .mareldo-state).")}};
}

std::optional<QString> ExactSetup::statePath(const CommandArguments& arguments, QTextStream& err,
                                             const QString& command)
{
    if (!arguments.isSet("exact")) {
        if (arguments.isSet("state")) {
            err << "mareldo-cli " << command << ": --state goes with --exact\n";
            // Empty is not the same as nullopt: a caller testing only for a value would take this
            // refusal for a path.
            return QString();
        }
        return std::nullopt;
    }
    if (arguments.isSet("state"))
        return arguments.value("state");
    // value(0) gives an empty string when there is no operand, where an index would be out of
    // range.
    return BuildState::defaultPathFor(arguments.operands().value(0));
}

ExactSetup::ExactSetup(const QString& statePath, QTextStream& err, const QString& command)
    : m_session(statePath, CompilerCommand::configured())
{
    // A run waits for another one on the same state file, as it does for the output log.
    m_unusedLine = m_session.open(-1);
    if (!m_unusedLine.isEmpty())
        err << "mareldo-cli " << command << ": " << m_unusedLine << '\n';
}

bool ExactSetup::save(QTextStream& err, const QString& command)
{
    const QString problem = m_session.save();
    if (!problem.isEmpty())
        err << "mareldo-cli " << command << ": " << problem << '\n';
    return problem.isEmpty();
}
