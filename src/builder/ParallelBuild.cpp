#include "builder/ParallelBuild.h"

#include "builder/BuildResultRule.h"
#include "builder/ProjectBuild.h"
#include "platform/MareldoError.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

ParallelBuild::ParallelBuild(CompilerCommand compiler, OutputLog log, int compilers,
                             std::chrono::milliseconds limit)
    : m_compiler(std::move(compiler)), m_log(std::move(log)), m_compilers(compilers), m_limit(limit)
{
}

QString ParallelBuild::dependencyFailedText(const QString& dependency)
{
    return QStringLiteral("Not built: %1 did not build").arg(dependency);
}

void ParallelBuild::run(const QList<Job>& jobs,
                        const std::function<void(int, const Outcome&)>& ended)
{
    // The compilers' own report files, beside each other in a scratch folder.
    QTemporaryDir scratch;
    struct Compiler
    {
        OutputLog report;
        std::unique_ptr<ProjectBuild> build;
        int job = -1;
        QString undecided;
        QElapsedTimer timer;
    };
    std::vector<Compiler> compilers;
    for (int i = 0; i < m_compilers; ++i) {
        Compiler compiler{OutputLog(scratch.filePath(QStringLiteral("report%1.txt").arg(i))),
                          nullptr,
                          -1,
                          {},
                          {}};
        compiler.build = std::make_unique<ProjectBuild>(m_compiler, compiler.report);
        compiler.build->setTimeLimit(m_limit);
        compiler.build->setNameFailureReporter(m_nameReporter);
        compilers.push_back(std::move(compiler));
    }
    for (Compiler& compiler : compilers) {
        QString* undecided = &compiler.undecided;
        compiler.build->setUndecidedReporter([undecided](const QString& why) { *undecided = why; });
    }

    std::vector<std::optional<Outcome>> outcomes(jobs.size());
    std::vector<bool> started(jobs.size(), false);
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
    std::function<void()> startReady;
    const auto finish = [&](int job, Outcome outcome) {
        outcomes[job] = std::move(outcome);
        tell();
        startReady();
    };
    startReady = [&] {
        for (int job = 0; job < jobs.size(); ++job) {
            if (started[job])
                continue;
            // A job waits until every job it depends on has ended; one that did not build
            // leaves it unbuilt, as building against an old library would hide the failure.
            std::optional<int> failed;
            bool waiting = false;
            for (const int dependency : jobs[job].waitsFor) {
                if (!outcomes[dependency])
                    waiting = true;
                else if (outcomes[dependency]->result != BuildResultRule::Ok && !failed)
                    failed = dependency;
            }
            if (waiting)
                continue;
            if (failed) {
                started[job] = true;
                Outcome notBuilt;
                notBuilt.result = BuildResultRule::Erro;
                notBuilt.failure = dependencyFailedText(jobs[*failed].path);
                finish(job, notBuilt);
                return; // finish() has looked for more already
            }
            Compiler* idle = nullptr;
            for (Compiler& compiler : compilers) {
                if (compiler.job < 0) {
                    idle = &compiler;
                    break;
                }
            }
            if (!idle)
                return;
            started[job] = true;
            idle->job = job;
            idle->undecided.clear();
            idle->report.remove();
            idle->timer.start();
            ++running;
            idle->build->start(jobs[job].path);
        }
        if (running == 0 && told == jobs.size())
            loop.quit();
    };
    for (Compiler& compiler : compilers) {
        Compiler* self = &compiler;
        QObject::connect(self->build.get(), &ProjectBuild::finished, &loop,
                         [&, self](const QString& result, const QString& failure) {
                             Outcome outcome;
                             outcome.result = result;
                             outcome.failure =
                                 failure.isEmpty() && result.isEmpty() ? self->undecided : failure;
                             outcome.report = self->report.lines().join(QStringLiteral("\r\n"));
                             outcome.exitCode = self->build->lastExitCode();
                             outcome.seconds = static_cast<double>(self->timer.elapsed()) / 1000.0;
                             outcome.built = true;
                             const int job = self->job;
                             self->job = -1;
                             --running;
                             try {
                                 finish(job, outcome);
                             } catch (const MareldoError& error) {
                                 logFailure = error.description();
                                 loop.quit();
                             }
                         });
    }
    startReady();
    if (told < jobs.size() && !logFailure)
        loop.exec();
    if (logFailure)
        throw MareldoError(ErrorNumber::PathFileAccess, QStringLiteral("ParallelBuild"),
                           *logFailure);
}
