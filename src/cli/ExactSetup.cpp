#include "cli/ExactSetup.h"

#include "builder/CompilerCommand.h"
#include "cli/CliCommand.h"
#include "cli/CommandArguments.h"
#include "platform/MareldoError.h"
#include "platform/TypeLibRegistry.h"

#include <QTextStream>

namespace {

QString compilerPath()
{
    const CompilerCommand compiler = CompilerCommand::configured();
    return compiler.throughWine ? compiler.leadingArgs.value(0) : compiler.program;
}

} // namespace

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
            return QString();
        }
        return std::nullopt;
    }
    if (arguments.isSet("state"))
        return arguments.value("state");
    return BuildState::defaultPathFor(arguments.operands().value(0));
}

ExactSetup::ExactSetup(const QString& statePath)
    : m_state(statePath),
      m_check(m_state, ExactCheck::compilerSettings(compilerPath()), TypeLibRegistry::system())
{
}

std::unique_ptr<ExactSetup> ExactSetup::open(const QString& statePath, QTextStream& err,
                                             const QString& command)
{
    std::unique_ptr<ExactSetup> setup(new ExactSetup(statePath));
    if (const QString why = setup->m_state.lock(); !why.isEmpty()) {
        err << "mareldo-cli " << command << ": cannot use the state file " << setup->m_state.path()
            << ": " << why << '\n';
        return nullptr;
    }
    if (const QString why = setup->m_state.load(); !why.isEmpty())
        setup->m_unusedLine = QStringLiteral("State file %1 not used (%2): the times decide")
                                  .arg(setup->m_state.path(), why);
    return setup;
}

bool ExactSetup::save(QTextStream& err, const QString& command)
{
    if (!m_state.isDirty())
        return true;
    try {
        m_state.save();
        return true;
    } catch (const MareldoError& error) {
        err << "mareldo-cli " << command << ": could not write the state file " << m_state.path()
            << ": " << error.description() << '\n';
        return false;
    }
}
