#include "builder/ParallelBuild.h"
#include "analysis/StatusKey.h"

#include "analysis/BuildOrder.h"
#include "analysis/NameFailureReporter.h"
#include "builder/BuildRegistration.h"
#include "builder/BuildResultRule.h"
#include "builder/JobQueue.h"
#include "builder/ProjectBuild.h"
#include "platform/MareldoError.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

namespace {

// A compiler's own reporter: it knows the project that compiler is building.
class JobNameReporter : public NameFailureReporter
{
public:
    explicit JobNameReporter(const ParallelBuild::NameFailure& handler) : m_handler(handler) {}

    void setProject(const QString& project) { m_project = project; }
    void nameResolutionFailed(const QString& description) override
    {
        if (m_handler)
            m_handler(m_project, description);
    }

private:
    const ParallelBuild::NameFailure& m_handler;
    QString m_project;
};

// One of the compilers that run side by side. Each job reports into a file of its own, kept until
// its report reaches the output log.
struct Compiler
{
    QString scratch;
    std::unique_ptr<JobNameReporter> names;
    std::unique_ptr<ProjectBuild> build;
    int job = -1; // the job it builds, -1 when idle
    QString reportFile;

    Compiler(const CompilerCommand& command, QString scratchFolder, std::chrono::milliseconds limit,
             const ParallelBuild::NameFailure& nameFailure)
        : scratch(std::move(scratchFolder)), names(std::make_unique<JobNameReporter>(nameFailure)),
          build(std::make_unique<ProjectBuild>(command, OutputLog(QString())))
    {
        build->setTimeLimit(limit);
        build->setNameFailureReporter(names.get());
    }

    void start(int position, const QString& project)
    {
        job = position;
        reportFile = QDir(scratch).filePath(QStringLiteral("report%1.txt").arg(position));
        build->setOutputLog(OutputLog(reportFile));
        names->setProject(project);
        build->start(project);
    }

    // What the build just ended gave; the compiler is idle again.
    BuildOutcome ended(const QString& failure)
    {
        BuildOutcome outcome = build->lastOutcome();
        if (!failure.isEmpty())
            outcome.failure = failure;
        outcome.reportFile = reportFile;
        job = -1;
        return outcome;
    }
};

QString logNotWrittenText(const QString& description)
{
    return QStringLiteral("The report could not be added to the output log: %1").arg(description);
}

} // namespace

ParallelBuild::ParallelBuild(CompilerCommand compiler, OutputLog log, int compilers,
                             std::chrono::milliseconds limit)
    : m_compiler(std::move(compiler)), m_log(std::move(log)), m_compilers(compilers), m_limit(limit)
{
}

QString ParallelBuild::waitsForItselfText()
{
    return QStringLiteral("Not built: its dependencies wait for each other");
}

void ParallelBuild::cancel()
{
    m_cancelled = true;
    if (m_endRunning)
        m_endRunning();
}

void ParallelBuild::run(const QList<Job>& jobs,
                        const std::function<void(int, const Outcome&)>& ended)
{
    // The compilers' own report files, beside each other in a scratch folder. (Compilers do not
    // move: their signals are connected to them.)
    QTemporaryDir scratch;
    std::vector<std::unique_ptr<Compiler>> compilers;
    compilers.reserve(static_cast<std::size_t>(m_compilers));
    for (int i = 0; i < m_compilers; ++i) {
        compilers.push_back(
            std::make_unique<Compiler>(m_compiler, scratch.path(), m_limit, m_nameFailure));
        compilers.back()->build->setDialogGrace(m_dialogGrace);
        compilers.back()->build->setOverrides(m_overrides, m_keepCopies);
    }

    JobQueue queue(jobs);
    int running = 0;
    QEventLoop loop;

    // Each report reaches the output log as soon as its job and every job before it have ended,
    // copied as the compiler wrote it, a block at a time.
    const auto tell = [&] {
        for (int job = queue.nextInOrder(); job >= 0; job = queue.nextInOrder()) {
            const Outcome& outcome = queue.outcome(job);
            if (outcome.reportFile.isEmpty() || !QFile::exists(outcome.reportFile)) {
                ended(job, outcome);
                continue;
            }
            try {
                m_log.appendFileContents(outcome.reportFile);
                ended(job, outcome);
            } catch (const MareldoError& error) {
                Outcome failed = outcome;
                failed.result = StatusKey::Erro;
                failed.failure = logNotWrittenText(error.description());
                ended(job, failed);
            }
            QFile::remove(outcome.reportFile);
        }
    };
    const auto startFree = [&] {
        if (m_cancelled)
            return;
        for (const std::unique_ptr<Compiler>& compiler : compilers) {
            if (!queue.hasFree())
                break;
            if (compiler->job >= 0)
                continue;
            // A refused job ends without a compiler, and may free what waits for it.
            int job = -1;
            while (job < 0 && queue.hasFree()) {
                const int next = queue.takeFree();
                if (jobs[next].refused)
                    queue.settle(next, *jobs[next].refused);
                else
                    job = next;
            }
            tell();
            if (job < 0)
                break;
            ++running;
            compiler->start(job, jobs[job].path);
            if (m_started)
                m_started(job);
        }
        if (running == 0 && !queue.allSettled()) {
            // Nothing runs and nothing is free: the rest wait for each other. The callers
            // refuse such lists; this only keeps a bad one from waiting for ever.
            queue.settleRest(BuildOutcome::notBuilt(waitsForItselfText()));
            tell();
        }
        if (running == 0 && queue.allGiven())
            loop.quit();
    };
    const auto settleJob = [&](int job, Outcome outcome) {
        --running;
        if (m_cancelled) {
            if (running == 0)
                loop.quit();
            return;
        }
        if (m_finished)
            m_finished(job, outcome);
        queue.settle(job, std::move(outcome));
        tell();
        startFree();
    };
    for (const std::unique_ptr<Compiler>& compiler : compilers) {
        Compiler* self = compiler.get();
        QObject::connect(self->build.get(), &ProjectBuild::finished, &loop,
                         [&, self](const QString&, const QString& failure) {
                             const int job = self->job;
                             Outcome outcome = self->ended(failure);
                             const QString file =
                                 m_registration && !m_cancelled
                                     ? m_registration->fileFor(jobs[job].path,
                                                               jobs[job].compiledFile, outcome)
                                     : QString();
                             if (file.isEmpty()) {
                                 settleJob(job, std::move(outcome));
                                 return;
                             }
                             // The job runs on until its file is registered.
                             const QString report = outcome.reportFile;
                             m_registration->start(file, std::move(outcome), report,
                                                   [&, job](Outcome registered) {
                                                       settleJob(job, std::move(registered));
                                                   });
                         });
    }
    m_cancelled = false;
    m_endRunning = [&] {
        for (const std::unique_ptr<Compiler>& compiler : compilers) {
            if (compiler->job >= 0)
                compiler->build->cancel();
        }
        if (m_registration)
            m_registration->cancel();
        if (running == 0)
            loop.quit();
    };
    const auto cleared = qScopeGuard([this] { m_endRunning = nullptr; });
    startFree();
    if (!queue.allGiven() && !m_cancelled)
        loop.exec();
    if (m_cancelled)
        throw BuildCancelled{};
}

QList<ParallelBuild::Job> ParallelBuild::jobsFor(const QList<int>& sequence,
                                                 const QList<ProjectRow>& rows,
                                                 const BuildOrder& graph, bool oneCompiler)
{
    QHash<int, int> jobOfRow;
    for (const int i : sequence)
        jobOfRow.insert(i, static_cast<int>(jobOfRow.size()));
    QList<Job> jobs;
    for (const int i : sequence) {
        const int job = static_cast<int>(jobs.size());
        Job built{.path = rows[i].path,
                  .output = outputKey(rows[i].compiledFile),
                  .compiledFile = rows[i].compiledFile};
        // A dependency that is not built in this run is taken as it is.
        for (const int dependency : graph.dependencies(i)) {
            const int waitsFor = jobOfRow.value(dependency, -1);
            if (waitsFor >= 0 && (!oneCompiler || waitsFor < job))
                built.waitsFor.append(waitsFor);
        }
        jobs.append(built);
    }
    return jobs;
}

QString ParallelBuild::outputKey(const QString& compiledFile)
{
    if (compiledFile.isEmpty())
        return {};
    // Letter case aside, as the path layer looks files up.
    return QDir::cleanPath(QFileInfo(compiledFile).absoluteFilePath()).toCaseFolded();
}
