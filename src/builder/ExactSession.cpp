/*
 * Ties the state file and the check built on it to the span of one command. The caller opens the
 * session, uses check() while it works, records each successful build, and calls save() last,
 * since that ends access to the check. Problems with locking, loading or writing come back as text
 * for the caller to log.
 */
#include "builder/ExactSession.h"

#include "analysis/BuildOrder.h"
#include "analysis/ProjectRow.h"
#include "builder/CompilerCommand.h"
#include "platform/MareldoError.h"
#include "platform/TypeLibRegistry.h"

namespace {

// The compiler's own file: under Wine the program started is Wine, and VB6 its first argument.
QString compilerFile(const CompilerCommand& compiler)
{
    // value(0) gives an empty string instead of failing when there are no leading arguments.
    return compiler.throughWine ? compiler.leadingArgs.value(0) : compiler.program;
}

} // namespace

ExactSession::ExactSession(const QString& statePath, const CompilerCommand& compiler)
    : m_state(statePath), m_check(m_state, ExactCheck::compilerSettings(compilerFile(compiler)),
                                  TypeLibRegistry::system())
{
}

QString ExactSession::open(int waitMs)
{
    if (const QString why = m_state.tryLock(waitMs); !why.isEmpty())
        return QStringLiteral("State file %1 not used (%2): the times decide")
            .arg(m_state.path(), why);
    m_held = true;
    if (const QString why = m_state.load(); !why.isEmpty())
        return QStringLiteral("State file %1 not used (%2): the times decide")
            .arg(m_state.path(), why);
    return {};
}

QString ExactSession::save()
{
    if (!m_held)
        return {};
    // Cleared before the later returns, so check() gives null afterwards even when nothing changed
    // or the write fails, and a second save() does nothing.
    m_held = false;
    if (!m_state.isDirty())
        return {};
    try {
        m_state.save();
    } catch (const MareldoError& error) {
        return QStringLiteral("Could not write the state file %1: %2")
            .arg(m_state.path(), error.description());
    }
    return {};
}

void ExactSession::recordBuild(ExactCheck& exact, const QList<ProjectRow>& rows,
                               const BuildOrder& graph, int row)
{
    if (!rows[row].exactInputs)
        return; // analysed without the check: nothing says what it was built from
    QStringList dependencyOutputs;
    for (const int dependency : graph.dependencies(row)) {
        // A referenced row with no known compiled file is left out of the list.
        if (!rows[dependency].compiledFile.isEmpty())
            dependencyOutputs.append(rows[dependency].compiledFile);
    }
    exact.record(*rows[row].exactInputs, dependencyOutputs);
}
