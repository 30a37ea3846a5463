#include "builder/ParallelBuild.h"

#include "analysis/NameFailureReporter.h"
#include "builder/BuildResultRule.h"
#include "builder/ProjectBuild.h"
#include "platform/MareldoError.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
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

} // namespace

ParallelBuild::ParallelBuild(CompilerCommand compiler, OutputLog log, int compilers,
                             std::chrono::milliseconds limit)
    : m_compiler(std::move(compiler)), m_log(std::move(log)), m_compilers(compilers), m_limit(limit)
{
}

QString ParallelBuild::dependencyFailedText(const QString& dependency)
{
    return QStringLiteral("Not built: %1 did not build").arg(dependency);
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
    // The compilers' own report files, beside each other in a scratch folder.
    QTemporaryDir scratch;
    struct Compiler
    {
        OutputLog report;
        std::unique_ptr<JobNameReporter> names;
        std::unique_ptr<ProjectBuild> build;
        int job = -1;
        QString undecided;
        QElapsedTimer timer;
    };
    std::vector<Compiler> compilers;
    compilers.reserve(static_cast<std::size_t>(m_compilers));
    for (int i = 0; i < m_compilers; ++i) {
        Compiler compiler{OutputLog(scratch.filePath(QStringLiteral("report%1.txt").arg(i))),
                          std::make_unique<JobNameReporter>(m_nameFailure),
                          nullptr,
                          -1,
                          {},
                          {}};
        compiler.build = std::make_unique<ProjectBuild>(m_compiler, compiler.report);
        compiler.build->setTimeLimit(m_limit);
        compiler.build->setNameFailureReporter(compiler.names.get());
        compilers.push_back(std::move(compiler));
    }
    for (Compiler& compiler : compilers) {
        QString* undecided = &compiler.undecided;
        compiler.build->setUndecidedReporter([undecided](const QString& why) { *undecided = why; });
    }

    const auto count = static_cast<std::size_t>(jobs.size());
    std::vector<std::optional<Outcome>> outcomes(count);
    // How many of its dependencies each job still waits for, and who waits for each job.
    std::vector<qsizetype> waiting(count);
    std::vector<QList<int>> dependents(count);
    std::set<int> ready; // jobs free to start, the earliest first
    for (int job = 0; job < jobs.size(); ++job) {
        waiting[job] = jobs[job].waitsFor.size();
        for (const int dependency : jobs[job].waitsFor)
            dependents[dependency].append(job);
        if (waiting[job] == 0)
            ready.insert(job);
    }
    int settled = 0;
    int told = 0; // jobs handed to `ended`, in order
    int running = 0;
    QEventLoop loop;
    std::optional<QString> logFailure;

    const auto tell = [&] {
        while (told < jobs.size() && outcomes[told]) {
            const Outcome& outcome = *outcomes[told];
            if (!outcome.report.isEmpty()) {
                for (const QString& line : outcome.report.split(QStringLiteral("\r\n")))
                    m_log.append(line);
            }
            ended(told, outcome);
            ++told;
        }
    };
    const auto notBuilt = [](const QString& why) {
        Outcome outcome;
        outcome.result = BuildResultRule::Erro;
        outcome.failure = why;
        return outcome;
    };
    // A job is free once every job it depends on has ended; one that did not build leaves it
    // unbuilt, as building against an old library would hide the failure, and so on down.
    const auto settle = [&](int job, Outcome outcome) {
        std::vector<std::pair<int, Outcome>> work;
        work.emplace_back(job, std::move(outcome));
        while (!work.empty()) {
            auto [done, result] = std::move(work.back());
            work.pop_back();
            outcomes[done] = std::move(result);
            ++settled;
            for (const int dependent : dependents[done]) {
                if (--waiting[dependent] > 0)
                    continue;
                const auto failed =
                    std::find_if(jobs[dependent].waitsFor.cbegin(), jobs[dependent].waitsFor.cend(),
                                 [&](int dependency) {
                                     return outcomes[dependency]->result != BuildResultRule::Ok;
                                 });
                if (failed == jobs[dependent].waitsFor.cend())
                    ready.insert(dependent);
                else
                    work.emplace_back(dependent,
                                      notBuilt(dependencyFailedText(jobs[*failed].path)));
            }
        }
        tell();
    };
    const auto startReady = [&] {
        if (m_cancelled)
            return;
        for (Compiler& idle : compilers) {
            if (ready.empty())
                break;
            if (idle.job >= 0)
                continue;
            const int job = *ready.begin();
            ready.erase(ready.begin());
            idle.job = job;
            idle.undecided.clear();
            idle.report.remove();
            idle.names->setProject(jobs[job].path);
            idle.timer.start();
            ++running;
            idle.build->start(jobs[job].path);
        }
        if (running == 0 && settled < jobs.size()) {
            // Nothing runs and nothing is free: the rest wait for each other. The callers
            // refuse such lists; this only keeps a bad one from waiting for ever.
            for (std::optional<Outcome>& outcome : outcomes) {
                if (!outcome)
                    outcome = notBuilt(waitsForItselfText());
            }
            settled = static_cast<int>(jobs.size());
            tell();
        }
        if (running == 0 && told == jobs.size())
            loop.quit();
    };
    const auto finish = [&](int job, Outcome outcome) {
        settle(job, std::move(outcome));
        startReady();
    };
    for (Compiler& compiler : compilers) {
        Compiler* self = &compiler;
        QObject::connect(self->build.get(), &ProjectBuild::finished, &loop,
                         [&, self](const QString& result, const QString& failure) {
                             const int job = self->job;
                             self->job = -1;
                             --running;
                             if (m_cancelled) {
                                 if (running == 0)
                                     loop.quit();
                                 return;
                             }
                             Outcome outcome;
                             outcome.result = result;
                             outcome.failure =
                                 failure.isEmpty() && result.isEmpty() ? self->undecided : failure;
                             outcome.report = self->report.lines().join(QStringLiteral("\r\n"));
                             outcome.exitCode = self->build->lastExitCode();
                             outcome.seconds = static_cast<double>(self->timer.elapsed()) / 1000.0;
                             outcome.built = true;
                             try {
                                 finish(job, outcome);
                             } catch (const MareldoError& error) {
                                 logFailure = error.description();
                                 loop.quit();
                             }
                         });
    }
    m_cancelled = false;
    m_endRunning = [&] {
        for (Compiler& compiler : compilers) {
            if (compiler.job >= 0)
                compiler.build->cancel();
        }
        if (running == 0)
            loop.quit();
    };
    const auto cleared = qScopeGuard([this] { m_endRunning = nullptr; });
    startReady();
    if (told < jobs.size() && !logFailure && !m_cancelled)
        loop.exec();
    if (m_cancelled)
        throw BuildCancelled{};
    if (logFailure)
        throw MareldoError(ErrorNumber::PathFileAccess, QStringLiteral("ParallelBuild"),
                           *logFailure);
}
