#include "builder/BatchBuild.h"

#include "analysis/ProjectStatus.h"
#include "builder/BatchHost.h"
#include "builder/BuildOutcome.h"
#include "builder/BuildRegistration.h"
#include "builder/BuildResultRule.h"
#include "builder/ExactSession.h"
#include "builder/ParallelBuild.h"
#include "builder/ProjectBuild.h"
#include "builder/RunRecorder.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"
#include "platform/PathLookup.h"
#include "platform/WinPath.h"
#include "projectlist/ProjectListModel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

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

void BatchBuild::setFailureTexts(const QString& fileNotFound, const QString& unsettled,
                                 const QString& andMore, const QString& undecided)
{
    m_undecidedText = undecided;
    m_fileNotFoundText = fileNotFound;
    m_unsettledText = unsettled;
    m_andMoreText = andMore;
}

QString BatchBuild::statusText(int row) const
{
    const QString& path = m_rows.row(row).path;
    QString name = PathLookup::storedFileName(path);
    // A project file that is gone still has the name the list gives it, rather than none.
    if (name.isEmpty())
        name = WinPath::fileNamePart(path);
    return m_compilingText + QStringLiteral(" '") + name + QStringLiteral("' ...");
}

bool BatchBuild::fl_CompilaProjeto(const QString& projectPath, int row)
{
    if (const int failed = m_failures.firstFailed(row); failed >= 0)
        return notBuilt(row, failed);
    if (const std::optional<BuildOutcome> refused =
            m_refusal ? m_refusal(m_rows.row(row)) : std::nullopt)
        return failUntold(projectPath, row, refused->failure);
    m_host.bringIntoView(row);
    m_rows.setStatusKey(row, StatusKey::Compilando);
    // Every row is built, a project that is not there too; its failure then names the file
    // rather than what the compiler made of it.
    const bool projectThere = PathLookup::fileExists(projectPath);
    QString resultado;
    try {
        resultado = m_builder.run(projectPath);
    } catch (const BuildCancelled&) {
        // Stopped: the row's result is not known, and it stays marked for the next build.
        if (row < m_rows.count()) {
            m_rows.setStatusKey(row, QString());
            m_rows.setChecked(row, true);
        }
        throw;
    } catch (const MareldoError& error) {
        return failRow(projectPath, row, error);
    }
    if (row >= m_rows.count())
        return true;
    // The column shows why this build failed, not an older analysis's text.
    BuildOutcome outcome = m_builder.lastOutcome();
    if (const QString file =
            m_registration
                ? m_registration->fileFor(projectPath, m_rows.row(row).compiledFile, outcome)
                : QString();
        !file.isEmpty())
        outcome = m_registration->run(file, std::move(outcome), m_log.path());
    outcome.applyTo(m_rows, row);
    return settleBuilt(projectPath, row, resultado, outcome, projectThere,
                       m_builder.outputLog().path());
}

bool BatchBuild::settleBuilt(const QString& projectPath, int row, const QString& resultado,
                             const BuildOutcome& outcome, bool projectThere,
                             const QString& reportPath)
{
    for (const BuildError& error : outcome.errors)
        m_errors.append({projectPath, error});
    if (!projectThere && resultado != StatusKey::Ok)
        return failUntold(projectPath, row, m_fileNotFoundText.arg(projectPath));
    if (m_recorder)
        m_recorder->add(row, m_rows.row(row), outcome);
    if (resultado.isEmpty()) {
        // Undecided: the row says so with its picture, and why.
        m_rows.setStatusKey(row, StatusKey::NaoVerificado);
        // The project was there when the build began: what was not found is its report.
        const QString why = m_rows.row(row).error;
        if (why.isEmpty())
            m_rows.setErro(row, m_undecidedText);
        else if (why == MareldoError::fileNotFoundText())
            m_rows.setErro(row, m_fileNotFoundText.arg(reportPath));
        if (!m_unattended)
            m_host.tellProblem(projectPath + QStringLiteral(": ") + m_rows.row(row).error);
    }
    m_failures.record(row, resultado == StatusKey::Ok && outcome.usableByDependents(),
                      outcome.whyUnusable());
    if (resultado == StatusKey::Ok) {
        recordExact(row);
        ++m_builtCount;
        m_warnedCount += outcome.warnings.isEmpty() ? 0 : 1;
    } else if (resultado == StatusKey::Erro) {
        ++m_failedCount;
        countUnsettled(row);
    } else {
        ++m_undecidedCount;
        countUnsettled(row);
    }
    const bool marcado = m_rows.row(row).checked;
    QCoreApplication::processEvents();
    return marcado;
}

bool BatchBuild::failRow(const QString& projectPath, int row, const MareldoError& error)
{
    if (row >= m_rows.count())
        throw error;
    // Our own "File not found" names the file: the project, or the compiler that is not there.
    QString reason = error.description();
    if (error.number() == ErrorNumber::FileNotFound && reason == MareldoError::fileNotFoundText() &&
        !QFileInfo::exists(m_builder.compiler().program))
        reason = m_fileNotFoundText.arg(m_builder.compiler().program);
    BuildOutcome::notBuilt(reason).applyTo(m_rows, row);
    // The old box of a time-out says "Timeout" alone; every other names the project.
    const QString told = error.number() == ErrorNumber::Timeout
                             ? error.description()
                             : projectPath + QStringLiteral(": ") + reason;
    logFailure(projectPath + QStringLiteral(": ") + reason);
    if (!m_unattended) {
        // The batch ends here; its history still has the row.
        if (m_recorder)
            m_recorder->add(row, m_rows.row(row), BuildOutcome::notBuilt(reason));
        throw MareldoError(error.number(), error.source(), told);
    }
    return settleFailed(row);
}

bool BatchBuild::failUntold(const QString& projectPath, int row, const QString& reason)
{
    // A failed build like any other: its row, the log and the summary say it, and no box holds
    // the batch up.
    BuildOutcome::notBuilt(reason).applyTo(m_rows, row);
    logFailure(projectPath + QStringLiteral(": ") + reason);
    return settleFailed(row);
}

void BatchBuild::logFailure(const QString& line)
{
    // The result window and the next look at the last result say it too.
    try {
        m_log.append(line);
    } catch (const MareldoError&) {
        // the row still says it
    }
}

bool BatchBuild::settleFailed(int row)
{
    if (m_recorder)
        m_recorder->add(row, m_rows.row(row), BuildOutcome::notBuilt(m_rows.row(row).error));
    m_failures.record(row, false);
    ++m_failedCount;
    countUnsettled(row);
    return true;
}

void BatchBuild::countUnsettled(int row)
{
    const ProjectRow& r = m_rows.row(row);
    m_unsettled.append({r.path, r.error});
}

void BatchBuild::resetProgress()
{
    m_host.setStatusText(QString());
    m_host.setProgressValue(0);
}

void BatchBuild::tellStopped()
{
    resetProgress();
    // The build that was running when Stop came did not end: it is not counted.
    m_host.showSummary(m_stoppedText.arg(std::max(m_started - 1, 0)).arg(m_total));
}

void BatchBuild::startBuild(int row, int number)
{
    m_started = number;
    m_host.setStatusText(statusText(row));
    m_host.buildStarting(number, m_total);
}

// A row that references a row this batch failed to build is failed without a compiler, as a
// build with several compilers does: built against the old library it would hide the failure.
bool BatchBuild::notBuilt(int row, int failedDependency)
{
    BuildOutcome::dependencyUnusable(m_rows.row(failedDependency).path,
                                     m_failures.whyUnusable(failedDependency))
        .applyTo(m_rows, row);
    return settleFailed(row);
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
        m_total = end - first;
        m_host.setProgressMaximum(m_total);
        const bool atOnce = m_atOnce && end - first > 1;
        if (atOnce) {
            QList<int> sequence;
            for (int row = first; row < end; ++row)
                sequence.append(row);
            buildAtOnce(sequence);
        }
        for (int row = first;
             !atOnce && row < end && row < m_rows.count() && !m_host.stopRequested(); ++row) {
            startBuild(row, row - first + 1);
            m_anyFailed |= fl_CompilaProjeto(m_rows.row(row).path, row);
            m_host.setProgressValue(row - first + 1);
        }
        finishExact();
        if (m_host.stopRequested())
            resetProgress();
        else if (m_anyFailed && !m_unattended)
            showResultSettled();
        else
            showSummary();
        m_host.setProgressValue(0);
    } catch (const MareldoError& error) {
        finishExact();
        resetProgress();
        m_host.reportFailure(error.description());
    } catch (const BuildCancelled&) {
        // stopped, or the window is closing: how far it went, and what was built is recorded
        finishExact();
        if (m_host.stopRequested())
            resetProgress();
        else
            tellStopped();
    }
    m_host.sl_Desbloqueia();
}

void BatchBuild::showResultSettled()
{
    // The result window is read with the batch over: no "Compiling" line, no progress behind it.
    resetProgress();
    m_host.showResult(shownSummary());
}

void BatchBuild::resetCounts()
{
    m_anyFailed = false;
    m_builtCount = m_failedCount = m_undecidedCount = m_warnedCount = 0;
    m_unsettled.clear();
    m_errors.clear();
    m_total = m_started = 0;
    m_cancelled = false;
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

QString BatchBuild::unsettledLine() const
{
    constexpr qsizetype kNamed = 3;
    QStringList named;
    for (qsizetype i = 0; i < m_unsettled.size() && i < kNamed; ++i)
        named.append(m_unsettled[i].reason.isEmpty()
                         ? m_unsettled[i].name
                         : m_unsettled[i].name + QStringLiteral(" (") + m_unsettled[i].reason +
                               QStringLiteral(")"));
    if (named.isEmpty())
        return QString();
    QString line = named.join(QStringLiteral("; "));
    if (m_unsettled.size() > kNamed)
        line += QLatin1Char(' ') + m_andMoreText.arg(m_unsettled.size() - kNamed);
    return m_unsettledText.arg(line);
}

QString BatchBuild::shownSummary() const
{
    const QString unsettled = unsettledLine();
    return unsettled.isEmpty() ? summaryLine() : summaryLine() + QStringLiteral(". ") + unsettled;
}

void BatchBuild::showSummary()
{
    if (!m_host.stopRequested() && m_builtCount + m_failedCount + m_undecidedCount > 0)
        m_host.showSummary(shownSummary());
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
            m_cancelled = true;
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
    if (!runWithRetry([this] {
            m_log.remove();
            startExact();
        }) ||
        !buildChecked()) {
        if (m_cancelled && !m_host.stopRequested())
            tellStopped();
        else
            resetProgress();
    }
    finishExact(); // when the batch ended early
    m_host.sl_Desbloqueia();
}

bool BatchBuild::buildChecked()
{
    int marcados = 0;
    for (int row = 0; row < m_rows.count(); ++row)
        marcados += m_rows.row(row).checked ? 1 : 0;
    if (marcados == 0)
        return true;
    m_total = marcados;
    m_host.setProgressMaximum(marcados);
    int construidos = 0;
    if (m_atOnce) {
        // Several at once: the rows checked when the batch starts are the run.
        QList<int> sequence;
        for (int row = 0; row < m_rows.count(); ++row) {
            if (m_rows.row(row).checked)
                sequence.append(row);
        }
        if (!runWithRetry([&] { buildAtOnce(sequence); }))
            return false;
    }
    // Each row's check box is read when its turn comes: a row ticked meanwhile is built too.
    const int fim = m_atOnce ? 0 : m_rows.count();
    for (int row = 0; row < fim && row < m_rows.count() && !m_host.stopRequested(); ++row) {
        if (!m_rows.row(row).checked)
            continue;
        ++construidos;
        startBuild(row, construidos);
        bool falhou = false;
        if (!runWithRetry([&] { falhou = fl_CompilaProjeto(m_rows.row(row).path, row); }))
            return false;
        m_anyFailed |= falhou;
        m_host.setProgressValue(construidos);
    }
    finishExact();
    if (m_host.stopRequested())
        return false;
    if (m_anyFailed && !m_unattended && !runWithRetry([this] { showResultSettled(); }))
        return false;
    if (!m_anyFailed || m_unattended)
        showSummary();
    m_host.setProgressValue(0);
    return true;
}

void BatchBuild::buildAtOnce(const QList<int>& sequence)
{
    // The references as the analysis read them: each project waits for those it references.
    QList<ParallelBuild::Job> jobs =
        ParallelBuild::jobsFor(sequence, m_rows.rows(), BuildOrder::fromRows(m_rows.rows()), false);
    for (qsizetype job = 0; m_refusal && job < jobs.size(); ++job)
        jobs[job].refused = m_refusal(m_rows.row(sequence[job]));
    int started = 0;
    m_atOnce->setJobStarted([&](int job) {
        const int row = sequence[job];
        m_host.bringIntoView(row);
        m_rows.setStatusKey(row, StatusKey::Compilando);
        startBuild(row, ++started);
    });
    // The row shows its result as its compiler ends; it is counted in the run's order, when its
    // report is in the output log.
    m_atOnce->setJobFinished(
        [&](int job, const BuildOutcome& outcome) { outcome.applyTo(m_rows, sequence[job]); });
    // The handlers know this run's rows only.
    const auto forget = qScopeGuard([this] {
        m_atOnce->setJobStarted({});
        m_atOnce->setJobFinished({});
    });
    int ended = 0;
    try {
        m_atOnce->run(jobs, [&](int job, const BuildOutcome& outcome) {
            const int row = sequence[job];
            const QString path = m_rows.row(row).path;
            outcome.applyTo(m_rows, row);
            // No compiler report says why (none started, or none ran): the result window says it,
            // as one after another does.
            if (outcome.report.isEmpty() && !outcome.failure.isEmpty() &&
                outcome.result != StatusKey::Ok)
                logFailure(path + QStringLiteral(": ") + outcome.failure);
            m_anyFailed |= settleBuilt(path, row, outcome.result, outcome,
                                       PathLookup::fileExists(path), outcome.reportFile);
            m_host.setProgressValue(++ended);
        });
    } catch (const BuildCancelled&) {
        // Stopped: what was building is not known, and stays marked for the next build.
        for (const int row : sequence) {
            if (row < m_rows.count() && m_rows.row(row).statusKey == StatusKey::Compilando) {
                m_rows.setStatusKey(row, QString());
                m_rows.setChecked(row, true);
            }
        }
        throw;
    }
}
