#include "builder/BatchBuild.h"

#include "analysis/ProjectStatus.h"
#include "builder/BatchHost.h"
#include "builder/BuildOutcome.h"
#include "builder/BuildResultRule.h"
#include "builder/ExactSession.h"
#include "builder/ProjectBuild.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"
#include "platform/PathLookup.h"
#include "projectlist/ProjectListModel.h"

#include <QCoreApplication>

BatchBuild::BatchBuild(ProjectListModel& rows, BatchHost& host, ProjectBuild& builder,
                       OutputLog log)
    : m_rows(rows), m_host(host), m_builder(builder), m_log(std::move(log))
{
}

void BatchBuild::setTexts(const QString& compiling, const QString& tryAgain, const QString& summary,
                          const QString& warnedSummary)
{
    m_summaryText = summary;
    m_warnedSummaryText = warnedSummary;
    m_compilingText = compiling;
    m_tryAgainText = tryAgain;
}

QString BatchBuild::statusText(int row) const
{
    return m_compilingText + QStringLiteral(" '") +
           PathLookup::storedFileName(m_rows.row(row).path) + QStringLiteral("' ...");
}

bool BatchBuild::fl_CompilaProjeto(const QString& projectPath, int row)
{
    if (const int failed = m_failures.firstFailed(row); failed >= 0)
        return notBuilt(row, failed);
    m_host.bringIntoView(row);
    m_rows.setStatusKey(row, StatusKey::Compilando);
    m_host.repaint(row);
    QString resultado;
    try {
        resultado = m_builder.run(projectPath);
    } catch (const BuildCancelled&) {
        // Stopped: the row's result is not known, and it stays marked for the next build.
        if (row < m_rows.count()) {
            m_rows.setStatusKey(row, QString());
            m_rows.setChecked(row, true);
            m_host.repaint(row);
        }
        throw;
    }
    if (row >= m_rows.count())
        return true;
    // The column shows why this build failed, not an older analysis's text.
    const BuildOutcome outcome = m_builder.lastOutcome();
    outcome.applyTo(m_rows, row);
    m_failures.record(row, resultado == StatusKey::Ok);
    if (resultado == StatusKey::Ok) {
        recordExact(row);
        ++m_builtCount;
        m_warnedCount += outcome.warnings.isEmpty() ? 0 : 1;
    } else if (resultado == StatusKey::Erro) {
        ++m_failedCount;
    } else {
        ++m_undecidedCount;
    }
    const bool marcado = m_rows.row(row).checked;
    QCoreApplication::processEvents();
    m_host.repaint(row);
    return marcado;
}

// A row that references a row this batch failed to build is failed without a compiler, as a
// build with several compilers does: built against the old library it would hide the failure.
bool BatchBuild::notBuilt(int row, int failedDependency)
{
    BuildOutcome::dependencyFailed(m_rows.row(failedDependency).path).applyTo(m_rows, row);
    m_failures.record(row, false);
    ++m_failedCount;
    m_host.repaint(row);
    return true;
}

QList<int> BatchBuild::dependenciesOf(int row)
{
    if (!m_graph)
        m_graph = BuildOrder::read(m_rows.paths()); // as they are now, once a build failed
    return row < m_graph->count() ? m_graph->dependencies(row) : QList<int>{};
}

void BatchBuild::startExact()
{
    if (!m_exact || m_exactOpen)
        return;
    m_exactOpen = true;
    // After the log was emptied for the batch, so that the line stays in the result.
    if (const QString line = m_exact->open(ExactSession::kWindowWaitMs); !line.isEmpty())
        m_log.append(line);
}

void BatchBuild::recordExact(int row)
{
    ExactCheck* check = m_exactOpen ? m_exact->check() : nullptr;
    if (!check)
        return;
    if (!m_analysedGraph || m_analysedGraph->count() != m_rows.count())
        m_analysedGraph = BuildOrder::fromRows(m_rows.rows());
    ExactSession::recordBuild(*check, m_rows.rows(), *m_analysedGraph, row);
}

void BatchBuild::finishExact()
{
    if (!m_exactOpen)
        return;
    m_exactOpen = false;
    const QString line = m_exact->save();
    try {
        if (!line.isEmpty())
            m_log.append(line);
    } catch (const MareldoError&) {
        // A log that cannot be written fails the batch's own lines too, and is told there.
    }
}

void BatchBuild::sl_CompilaTudo()
{
    buildRange(0, m_rows.count());
}

void BatchBuild::buildRow(int row)
{
    if (row >= 0 && row < m_rows.count())
        buildRange(row, row + 1);
}

// Build All over the rows from `first` to before `end`: one row, for the context menu's build.
void BatchBuild::buildRange(int first, int end)
{
    if (m_rows.count() == 0)
        return;
    m_host.sl_Bloqueia();
    resetCounts();
    try {
        m_log.remove();
        startExact();
        m_host.setProgressMaximum(end - first);
        for (int row = first; row < end && row < m_rows.count() && !m_host.stopRequested(); ++row) {
            m_host.setStatusText(statusText(row));
            m_anyFailed |= fl_CompilaProjeto(m_rows.row(row).path, row);
            m_host.setProgressValue(row - first + 1);
        }
        finishExact();
        if (m_anyFailed && !m_host.stopRequested())
            m_host.showResult(summaryLine());
        else
            showSummary();
        m_host.setProgressValue(0);
    } catch (const MareldoError& error) {
        finishExact();
        m_host.reportFailure(error.description());
    } catch (const BuildCancelled&) {
        // stopped, or the window is closing: nothing more to say, but what was built is recorded
        finishExact();
    }
    m_host.sl_Desbloqueia();
}

void BatchBuild::resetCounts()
{
    m_anyFailed = false;
    m_builtCount = m_failedCount = m_undecidedCount = m_warnedCount = 0;
    m_graph.reset();
    m_failures = FailedDependencies([this](int row) { return dependenciesOf(row); });
}

QString BatchBuild::summaryLine() const
{
    if (m_warnedCount == 0)
        return m_summaryText.arg(m_builtCount).arg(m_failedCount).arg(m_undecidedCount);
    return m_warnedSummaryText.arg(m_builtCount)
        .arg(m_failedCount)
        .arg(m_undecidedCount)
        .arg(m_warnedCount);
}

void BatchBuild::showSummary()
{
    if (!m_host.stopRequested() && m_builtCount + m_failedCount + m_undecidedCount > 0)
        m_host.showSummary(summaryLine());
}

// Runs a step; when it fails the user is asked whether to run it again from its beginning.
// False when the user says No (or the program is closing): the batch ends.
bool BatchBuild::runWithRetry(const std::function<void()>& step)
{
    for (;;) {
        try {
            step();
            return true;
        } catch (const MareldoError& error) {
            if (m_host.stopRequested() ||
                !m_host.askTryAgain(error.description() + QStringLiteral("\r\n") + m_tryAgainText))
                return false;
        } catch (const BuildCancelled&) {
            return false;
        }
    }
}

void BatchBuild::sl_CompilaSelecionados()
{
    if (m_rows.count() == 0)
        return;
    m_host.sl_Bloqueia();
    resetCounts();
    if (runWithRetry([this] {
            m_log.remove();
            startExact();
        }))
        buildChecked();
    finishExact(); // when the batch ended early
    m_host.sl_Desbloqueia();
}

void BatchBuild::buildChecked()
{
    int marcados = 0;
    for (int row = 0; row < m_rows.count(); ++row)
        marcados += m_rows.row(row).checked ? 1 : 0;
    if (marcados == 0)
        return;
    m_host.setProgressMaximum(marcados);
    int construidos = 0;
    // Each row's check box is read when its turn comes: a row ticked meanwhile is built too.
    const int fim = m_rows.count();
    for (int row = 0; row < fim && row < m_rows.count() && !m_host.stopRequested(); ++row) {
        if (!m_rows.row(row).checked)
            continue;
        ++construidos;
        m_host.setStatusText(statusText(row));
        bool falhou = false;
        if (!runWithRetry([&] { falhou = fl_CompilaProjeto(m_rows.row(row).path, row); }))
            return;
        m_anyFailed |= falhou;
        m_host.setProgressValue(construidos);
    }
    finishExact();
    if (m_anyFailed && !m_host.stopRequested() &&
        !runWithRetry([this] { m_host.showResult(summaryLine()); }))
        return;
    if (!m_anyFailed)
        showSummary();
    m_host.setProgressValue(0);
}
