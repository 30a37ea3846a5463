#pragma once

#include "analysis/BuildOverrides.h"
#include "builder/BuildOutcome.h"
#include "builder/CompilerCommand.h"
#include "builder/DialogWatch.h"
#include "platform/OutputLog.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class BuildOrder;
class BuildRegistration;
struct ProjectRow;

// Builds projects with up to N compilers at once, never a project before the ones it waits for.
// Each compiler reports into a file of its own; the reports reach the output log in the jobs'
// order, each as soon as it and every job before it have ended, so that the log reads as a run
// one after another would leave it.
class ParallelBuild
{
public:
    struct Job
    {
        QString path{};
        QList<int> waitsFor{}; // positions of the jobs it waits for
        // The compiled file it writes, as outputKey() gives it: two jobs that write the same
        // file never run at once. Empty when unknown.
        QString output{};
        // Given, no compiler is started: the job ends so once what it waits for has ended.
        std::optional<BuildOutcome> refused{};
        QString compiledFile{}; // as the analysis found it, for its registration
    };

    using Outcome = BuildOutcome;

    ParallelBuild(CompilerCommand compiler, OutputLog log, int compilers,
                  std::chrono::milliseconds limit);

    // The same text for every spelling of one compiled file's path.
    static QString outputKey(const QString& compiledFile);
    static QString waitsForItselfText();

    // The jobs for these rows, in the run's order. Several compilers wait for every project of
    // the run that a project references; one compiler builds in the order asked, so it waits
    // only for those built before. Either way a project whose dependency failed is not built.
    static QList<Job> jobsFor(const QList<int>& sequence, const QList<ProjectRow>& rows,
                              const BuildOrder& graph, bool oneCompiler);

    // Told of a name that cannot be resolved while a job's project is read, with that project:
    // several are read at once.
    using NameFailure = std::function<void(const QString& project, const QString& description)>;
    void setNameFailureHandler(NameFailure handler) { m_nameFailure = std::move(handler); }
    // How long a compiler's dialog may stay up before its build is ended.
    void setDialogGrace(std::chrono::milliseconds grace) { m_dialogGrace = grace; }
    // The settings every build is made with, as ProjectBuild::setOverrides() takes them.
    void setOverrides(const BuildOverrides& overrides, bool keepCopies = false)
    {
        m_overrides = overrides;
        m_keepCopies = keepCopies;
    }
    // Told as each job's compiler starts, and as it ends, whatever the jobs' order: a window
    // shows each row as it goes. A job settled without a compiler is told only to `ended`.
    void setJobStarted(std::function<void(int job)> started) { m_started = std::move(started); }
    void setJobFinished(std::function<void(int job, const Outcome&)> finished)
    {
        m_finished = std::move(finished);
    }

    // Given, a build that succeeded is followed by its registration when it asks for one, and
    // what waits for it starts only after that.
    void setRegistration(BuildRegistration* registration) { m_registration = registration; }

    // Runs every job and returns when all have ended; `ended` is called in the jobs' order. A
    // job whose report cannot reach the output log (a full disk) fails with the reason. Throws
    // BuildCancelled after cancel().
    void run(const QList<Job>& jobs, const std::function<void(int, const Outcome&)>& ended);
    // Ends the running compilers and starts no more; what they were building is not told.
    void cancel();

private:
    CompilerCommand m_compiler;
    OutputLog m_log;
    int m_compilers;
    std::chrono::milliseconds m_limit;
    std::chrono::milliseconds m_dialogGrace = DialogWatch::kDefaultGrace;
    BuildOverrides m_overrides;
    bool m_keepCopies = false;
    NameFailure m_nameFailure;
    std::function<void(int)> m_started;
    std::function<void(int, const Outcome&)> m_finished;
    BuildRegistration* m_registration = nullptr;
    bool m_cancelled = false;
    std::function<void()> m_endRunning; // set while run() runs
};
