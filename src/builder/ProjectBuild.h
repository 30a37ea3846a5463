#pragma once

#include "analysis/BuildOverrides.h"
#include "builder/BuildOutcome.h"
#include "builder/CompilerCommand.h"
#include "builder/DialogWatch.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"
#include "platform/ProcessJob.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class clsVBPParser;
class NameFailureReporter;
class ProjectBuildLock;
class ProjectCopy;

// The build was given up because the program is closing: no message, the batch just stops.
struct BuildCancelled
{
};

// One run of the compiler on one project: start it, wait for it within the limit, and decide
// from the compiler's report whether the build succeeded.
class ProjectBuild : public QObject
{
    Q_OBJECT

public:
    // No sooner than 20001 polls of 50 ms would have given up.
    static constexpr std::chrono::milliseconds kDefaultLimit{1'000'050};

    ProjectBuild(CompilerCommand compiler, OutputLog log, QObject* parent = nullptr);
    // Ends a compiler still running, without telling of it.
    ~ProjectBuild() override;

    void setTimeLimit(std::chrono::milliseconds limit) { m_limit = limit; }
    const CompilerCommand& compiler() const { return m_compiler; }
    const OutputLog& outputLog() const { return m_log; }
    // How long a dialog of the compiler may stay up before the build is ended.
    void setDialogGrace(std::chrono::milliseconds grace) { m_watch.setGrace(grace); }
    // Where the next build's compiler reports.
    void setOutputLog(OutputLog log) { m_log = std::move(log); }
    // Told when the result cannot be decided (the report is missing, empty or unreadable).
    void setUndecidedReporter(std::function<void(const QString&)> reporter);
    void setNameFailureReporter(NameFailureReporter* reporter) { m_nameReporter = reporter; }
    // The settings the next builds are made with: the compiler gets a copy of the project when
    // they change its lines (kept after the build with `keepCopies`), and their /outdir and /d.
    void setOverrides(const BuildOverrides& overrides, bool keepCopies = false);

    // Builds the project: "ok", "erro", or "" when the result could not be decided. Throws
    // MareldoError when the compiler cannot be started or does not end within the limit (it is
    // ended then, with every program it started), and BuildCancelled after cancel(). It is
    // start() and a wait for finished().
    QString run(const QString& projectPath);

    // The same without waiting: the compiler starts, and finished() tells the result. A compiler
    // that cannot be started or does not end within the limit (it is ended then) finishes with
    // "erro" and the reason. One build at a time per object.
    void start(const QString& projectPath);

    // What the compiler and the analysis wrote to the output log during the last build.
    const QString& lastReport() const { return m_lastReport; }
    // Why the last build failed when its report does not say it: the compiler could not start
    // or reached the limit, or it ended badly (the exit code or the crash, and what the report
    // held); empty otherwise.
    const QString& lastFailure() const { return m_lastFailure; }
    // The compiler's exit code in the last build; -1 when it crashed or was ended.
    int lastExitCode() const { return m_lastExitCode; }
    // The last build as a whole, once it has ended; its failure is also why a result could not
    // be decided.
    BuildOutcome lastOutcome() const;
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

public Q_SLOTS:
    // Ends a running compiler and gives the build up.
    void cancel();

Q_SIGNALS:
    void cancelled();
    // A build begun by start() ended: "ok", "erro" or "" as run() gives; `failure` is the reason
    // when the compiler could not be started or was ended at the limit.
    void finished(const QString& result, const QString& failure);

private:
    void launch(const QString& projectPath);
    // Starts the compiler once the project is this build's alone.
    void begin();
    // What the compiler is given for the project: the project, or its copy with the settings.
    QString prepareProject(const QString& projectPath);
    // The copy and the project's lock go once the build is decided, whatever it ended with.
    void dropCopy();
    // Reads the built project as the compiler saw it: its folder for the compiled file is the
    // output folder when one is given.
    void readBuilt(clsVBPParser& parser, const QString& projectPath) const;
    // Waits, keeping the window alive, for the build begun by start() to finish.
    QString sl_Espera();
    void compilerEnded();
    void limitReached();
    // The build failed before its compiler could end: told from the event loop, as every other
    // end is.
    void failLater(const MareldoError& error);
    void conclude();
    QString fl_LeResultado(const QString& projectPath, qint64 logStart);
    void failByExitCode(bool crashed, const QString& detail);
    void dialogSeen(const SeenDialog& dialog);
    // The build ended behind a dialog: it failed, and the row and the log say which.
    QString failByDialog();
    // The runner could not start the compiler.
    QString failByRunner();

    CompilerCommand m_compiler;
    OutputLog m_log;
    std::chrono::milliseconds m_limit = kDefaultLimit;
    std::function<void(const QString&)> m_undecided;
    NameFailureReporter* m_nameReporter = nullptr;
    ProcessJob m_job;
    QProcess m_process;
    QTimer m_limitTimer;
    QString m_lastResult;
    QString m_lastReport;
    QElapsedTimer m_lastTimer;
    QString m_lastFailure;
    QString m_lastUndecided; // why the last result could not be decided
    int m_lastExitCode = -1;
    // What the last build's run saw itself (a dialog, the limit, a crash), before its report.
    QList<BuildError> m_lastTold;
    DialogWatch m_watch;
    std::optional<SeenDialog> m_dialog; // the dialog the running build was ended behind
    // Why the last build ended without its compiler ending: it could not start or reached the
    // limit. run() throws it.
    std::optional<MareldoError> m_lastError;
    bool m_cancelled = false;
    // A compiler runs for the build begun by start(): its end is still to be told.
    bool m_waitingForCompiler = false;
    // Counts the builds begun, so that a failure told later belongs to its own build.
    quint64 m_buildNumber = 0;
    // The build begun by start(): its project and where its report begins.
    QString m_startedProject;
    qint64 m_startedLogStart = 0;
    BuildOverrides m_overrides;
    bool m_keepCopies = false;
    std::unique_ptr<ProjectCopy> m_copy; // of the running build
    std::unique_ptr<ProjectBuildLock> m_projectLock;
    QTimer m_lockWait; // while another build holds the project
    QList<OverriddenProject::Change> m_lastChanges;
    QString m_lastKeptCopy;
};
