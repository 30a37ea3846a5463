#include "builder/ProjectBuild.h"
#include "analysis/StatusKey.h"

#include "analysis/clsVBPParser.h"
#include "builder/BuildErrors.h"
#include "builder/BuildResultRule.h"
#include "builder/ProjectBuildLock.h"
#include "builder/ProjectCopy.h"
#include "builder/ReportRegion.h"
#include "platform/MareldoError.h"
#include "platform/PathLookup.h"
#include "platform/ProcessStart.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace {

qint64 logSize(const OutputLog& log)
{
    const QString onDisk = PathLookup::locate(log.path());
    return onDisk.isEmpty() ? 0 : QFileInfo(onDisk).size();
}

bool tellsOfFailure(const QString& report)
{
    const QStringList lines = report.split(QStringLiteral("\r\n"));
    return std::any_of(lines.cbegin(), lines.cend(), BuildErrors::isFailureLine);
}

// What a failed compiler's report held, in one line: its first error, else its first line.
QString reportGist(const QString& report)
{
    const QString gist = BuildErrors::firstErrorText(report);
    return gist.isEmpty() ? QStringLiteral("its report says nothing") : gist;
}

} // namespace

ProjectBuild::ProjectBuild(CompilerCommand compiler, OutputLog log, QObject* parent)
    : QObject(parent), m_compiler(std::move(compiler)), m_log(std::move(log))
{
    // The compiler reports through the output log; its own channels are not read.
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_limitTimer.setSingleShot(true);
    // A coarse timer may fire early; the limit is a floor.
    m_limitTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_limitTimer, &QTimer::timeout, this, &ProjectBuild::limitReached);
    connect(&m_process, &QProcess::finished, this, &ProjectBuild::compilerEnded);
    connect(&m_watch, &DialogWatch::blocked, this, &ProjectBuild::dialogSeen);
    m_lockWait.setInterval(100);
    connect(&m_lockWait, &QTimer::timeout, this, [this] {
        if (m_projectLock && m_projectLock->tryTake()) {
            m_lockWait.stop();
            begin();
        }
    });
}

ProjectBuild::~ProjectBuild()
{
    // The process's end must not reach this object while its members go.
    m_process.disconnect(this);
    m_waitingForCompiler = false;
    conclude();
    dropCopy();
}

void ProjectBuild::setOverrides(const BuildOverrides& overrides, bool keepCopies)
{
    m_overrides = overrides;
    m_keepCopies = keepCopies;
}

void ProjectBuild::setUndecidedReporter(std::function<void(const QString&)> reporter)
{
    m_undecided = std::move(reporter);
}

QString ProjectBuild::run(const QString& projectPath)
{
    start(projectPath);
    return sl_Espera();
}

QString ProjectBuild::sl_Espera()
{
    QEventLoop loop;
    QString result;
    bool ended = false;
    connect(this, &ProjectBuild::finished, &loop, [&](const QString& built) {
        result = built;
        ended = true;
        loop.quit();
    });
    connect(this, &ProjectBuild::cancelled, &loop, &QEventLoop::quit);
    if (!ended && !m_cancelled)
        loop.exec();
    if (m_cancelled)
        throw BuildCancelled{};
    if (m_lastError)
        throw *m_lastError;
    return result;
}

void ProjectBuild::start(const QString& projectPath)
{
    ++m_buildNumber;
    m_cancelled = false;
    m_lastReport.clear();
    m_lastFailure.clear();
    m_lastUndecided.clear();
    m_lastExitCode = -1;
    m_lastError.reset();
    m_lastResult.clear();
    m_lastTold.clear();
    m_dialog.reset();
    m_lastChanges.clear();
    m_lastKeptCopy.clear();
    m_lastTimer.start();
    m_startedProject = projectPath;
    // Another build of this project may run, with other settings: this one waits for its end.
    m_projectLock = std::make_unique<ProjectBuildLock>(projectPath);
    if (m_projectLock->tryTake())
        begin();
    else
        m_lockWait.start();
}

void ProjectBuild::begin()
{
    m_startedLogStart = logSize(m_log);
    try {
        launch(prepareProject(m_startedProject));
    } catch (const MareldoError& error) {
        failLater(error);
        return;
    }
    m_waitingForCompiler = true;
    m_limitTimer.start(m_limit);
}

void ProjectBuild::failLater(const MareldoError& error)
{
    m_lastError = error;
    m_lastFailure = error.description();
    m_lastResult = StatusKey::Erro;
    m_lastExitCode = -1;
    dropCopy();
    QTimer::singleShot(0, this, [this, build = m_buildNumber] {
        if (build == m_buildNumber && !m_cancelled)
            Q_EMIT finished(StatusKey::Erro, m_lastError->description());
    });
}

void ProjectBuild::compilerEnded()
{
    // A compiler ended by the limit or by cancel() has been told of there.
    if (!m_waitingForCompiler)
        return;
    m_waitingForCompiler = false;
    m_limitTimer.stop();
    m_watch.stop();
    if (m_dialog)
        m_lastResult = failByDialog();
    else if (!m_watch.runnerError().isEmpty())
        m_lastResult = failByRunner();
    else
        m_lastResult = fl_LeResultado(m_startedProject, m_startedLogStart);
    dropCopy();
    Q_EMIT finished(m_lastResult, QString());
}

BuildOutcome ProjectBuild::lastOutcome() const
{
    BuildOutcome outcome;
    outcome.result = m_lastResult;
    outcome.failure = m_lastResult.isEmpty() ? m_lastUndecided : m_lastFailure;
    outcome.report = m_lastReport;
    outcome.exitCode = m_lastExitCode;
    outcome.seconds = static_cast<double>(m_lastTimer.elapsed()) / 1000.0;
    outcome.built = true;
    outcome.overrides = m_lastChanges;
    outcome.keptCopy = m_lastKeptCopy;
    outcome.nameFindings(QFileInfo(m_startedProject).absolutePath(), m_lastTold);
    return outcome;
}

void ProjectBuild::limitReached()
{
    m_waitingForCompiler = false;
    m_watch.stop();
    // A compiler left running would hold the project's files: it is ended.
    conclude();
    const MareldoError timeout(ErrorNumber::Timeout, QStringLiteral("sl_Espera, 15 min"),
                               QStringLiteral("Timeout"));
    BuildError told;
    told.kind = BuildError::Kind::Timeout;
    told.message =
        QStringLiteral("Timeout: the compiler did not end within %1 s")
            .arg(QString::number(static_cast<double>(m_limit.count()) / 1000.0, 'g', 10));
    m_lastTold.append(told);
    failLater(timeout);
}

void ProjectBuild::launch(const QString& projectPath)
{
    // No shell: each argument reaches the compiler whole, whatever the paths hold.
    m_process.setProgram(m_compiler.buildProgram());
    QStringList arguments =
        m_compiler.buildStartArguments(projectPath, m_log.path(), m_watch.grace());
    if (!m_overrides.outDir().isEmpty())
        arguments += {QStringLiteral("/outdir"), m_compiler.pathForCompiler(m_overrides.outDir())};
    // All the constants in one argument, as the compiler takes them.
    if (!m_overrides.defines().isEmpty())
        arguments += {QStringLiteral("/d"), m_overrides.defineArgument()};
    ProcessStart::setArguments(m_process, arguments);
    // The runner tells of dialogs on its standard output; the compiler itself reports through
    // the output log only.
    const bool runner = m_compiler.hasRunner();
    m_process.setStandardOutputFile(runner ? QString() : QProcess::nullDevice());
    if (runner)
        m_watch.readRunner(m_process);
    // Builds show no window; ending a build ends whatever the compiler started too.
    if (m_job.startHidden(m_process, runner ? QIODevice::ReadOnly : QIODevice::NotOpen)) {
        if (!runner)
            m_watch.watchJob(m_job);
        return;
    }
    m_watch.stop();
    const QString description = QFileInfo::exists(m_compiler.program)
                                    ? m_process.errorString()
                                    : MareldoError::fileNotFoundText();
    throw MareldoError(ErrorNumber::FileNotFound, QStringLiteral("fl_CompilaProjeto"), description);
}

void ProjectBuild::dialogSeen(const SeenDialog& dialog)
{
    if (!m_waitingForCompiler || m_dialog)
        return;
    m_dialog = dialog;
    if (!m_compiler.hasRunner()) {
        conclude();
        return;
    }
    // The runner ends the compiler itself and then ends; should it not, it is ended too.
    QTimer::singleShot(ProcessJob::kGracePeriod, this, [this, build = m_buildNumber] {
        if (build == m_buildNumber && m_waitingForCompiler)
            conclude();
    });
}

QString ProjectBuild::failByDialog()
{
    m_lastExitCode = -1;
    m_lastFailure = DialogWatch::blockedText(*m_dialog);
    BuildError told;
    told.kind = BuildError::Kind::Dialog;
    told.message = m_lastFailure;
    m_lastTold.append(told);
    try {
        // Whatever the compiler wrote before the dialog is kept with the build.
        clsVBPParser parser(m_log, m_nameReporter);
        readBuilt(parser, m_startedProject);
        m_lastReport = ReportRegion(m_log, m_startedLogStart, parser.NomeBinario).shown();
    } catch (const MareldoError&) {
        // the row and the log still say why
    }
    try {
        m_log.append(m_lastFailure);
    } catch (const MareldoError&) {
        // the row still says it
    }
    if (!m_lastReport.isEmpty())
        m_lastReport += QStringLiteral("\r\n");
    m_lastReport += m_lastFailure;
    return StatusKey::Erro;
}

QString ProjectBuild::failByRunner()
{
    m_lastExitCode = -1;
    m_lastFailure = QStringLiteral("The compiler could not be started: ") + m_watch.runnerError();
    try {
        m_log.append(m_lastFailure);
    } catch (const MareldoError&) {
        // the row still says it
    }
    return StatusKey::Erro;
}

void ProjectBuild::conclude()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_job.terminate(m_process);
    m_process.waitForFinished(5000);
}

void ProjectBuild::cancel()
{
    m_cancelled = true;
    const bool wasRunning = m_waitingForCompiler || m_lockWait.isActive();
    m_waitingForCompiler = false;
    m_lockWait.stop();
    m_limitTimer.stop();
    m_watch.stop();
    conclude();
    dropCopy();
    Q_EMIT cancelled();
    // A build that was running ends, undecided: whoever waits for it is not left waiting. Its
    // report is not read, as nothing of a cancelled build is told.
    if (wasRunning)
        Q_EMIT finished(QString(), QString());
}

QString ProjectBuild::fl_LeResultado(const QString& projectPath, qint64 logStart)
{
    const bool crashed = m_process.exitStatus() != QProcess::NormalExit;
    m_lastExitCode = crashed ? -1 : m_process.exitCode();
    const bool exitedWell = m_lastExitCode == 0;
    try {
        clsVBPParser parser(m_log, m_nameReporter);
        readBuilt(parser, projectPath);
        // Only what was written since this build began counts, so an earlier project's report
        // with the same compiled-file name cannot pass for this one's.
        const ReportRegion region(m_log, logStart, parser.NomeBinario);
        m_lastReport = region.shown();
        if (!exitedWell) {
            // A report that tells of the failure says why; otherwise the exit code has to.
            if (!tellsOfFailure(m_lastReport))
                failByExitCode(crashed, QStringLiteral(": ") + reportGist(m_lastReport));
            return StatusKey::Erro;
        }
        QString result = BuildResultRule::decideWithExitCode(region.result(), m_lastReport,
                                                             parser.NomeBinario, exitedWell);
        // A report no rule can read is failed, and the result window says why.
        if (result == StatusKey::Erro &&
            !BuildResultRule::languageRecognized(m_lastReport, parser.NomeBinario))
            m_log.append(QStringLiteral("The compiler's report for %1 is in a language Mareldo "
                                        "does not know: the build counts as failed.")
                             .arg(parser.NomeBinario));
        return result;
    } catch (const MareldoError& error) {
        // The exit code decides first: a compiler that failed is a failure, report or not.
        if (!exitedWell) {
            failByExitCode(crashed,
                           QStringLiteral(" and left no report (%1)").arg(error.description()));
            return StatusKey::Erro;
        }
        m_lastUndecided = error.description();
        if (m_undecided)
            m_undecided(error.description());
        return QString();
    }
}

void ProjectBuild::failByExitCode(bool crashed, const QString& detail)
{
    m_lastFailure =
        (crashed ? QStringLiteral("The compiler crashed")
                 : QStringLiteral("The compiler ended with exit code %1").arg(m_lastExitCode)) +
        detail;
    if (crashed) {
        BuildError told;
        told.kind = BuildError::Kind::Crash;
        told.message = m_lastFailure;
        m_lastTold.append(told);
    }
    // The log says it too, for whoever reads the report rather than the row.
    try {
        m_log.append(m_lastFailure);
    } catch (const MareldoError&) {
        // the row still says it
    }
}

QString ProjectBuild::prepareProject(const QString& projectPath)
{
    const QString source = QStringLiteral("fl_CompilaProjeto");
    if (!m_overrides.outDir().isEmpty() && !QDir().mkpath(m_overrides.outDir()))
        throw MareldoError(
            ErrorNumber::PathFileAccess, source,
            QStringLiteral("The output folder cannot be made: %1").arg(m_overrides.outDir()));
    if (!m_overrides.changesProject())
        return projectPath;
    m_copy = std::make_unique<ProjectCopy>(projectPath, m_overrides);
    m_lastChanges = m_copy->changes();
    // The result is read from the copy: its ExeName32 names the build.
    m_startedProject = m_copy->path();
    return m_copy->path();
}

void ProjectBuild::dropCopy()
{
    m_projectLock.reset();
    if (!m_copy)
        return;
    if (m_keepCopies) {
        m_copy->keep();
        m_lastKeptCopy = m_copy->path();
    }
    m_copy.reset();
}

void ProjectBuild::readBuilt(clsVBPParser& parser, const QString& projectPath) const
{
    if (m_overrides.outDir().isEmpty()) {
        parser.AbreProjeto(projectPath);
        return;
    }
    BuildOverrides folderOnly;
    folderOnly.setOutDir(m_overrides.outDir());
    const QByteArray bytes = TextFile::readAll(projectPath, QStringLiteral("fl_LeResultado"));
    parser.openContents(projectPath, OverriddenProject::forAnalysis(bytes, folderOnly));
}
