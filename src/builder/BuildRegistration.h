#pragma once

#include "builder/BuildOutcome.h"
#include "builder/ComRegistration.h"

#include <QString>

#include <chrono>
#include <functional>
#include <list>
#include <memory>

// The registration that follows a successful build of an ActiveX project, as the policy asks:
// with Auto when the compiler's report says it could not register the file, with Always after
// every such build. Several run at once, one per build that asked for it. A registration that
// fails is a warning of the build, and makes the build unusable to the projects that reference it.
class BuildRegistration
{
public:
    explicit BuildRegistration(ComRegistration::Policy policy);
    ~BuildRegistration();
    BuildRegistration(const BuildRegistration&) = delete;
    BuildRegistration& operator=(const BuildRegistration&) = delete;

    void setTimeLimit(std::chrono::milliseconds limit) { m_limit = limit; }

    // The compiled file this build leaves to register; empty when there is none to register.
    QString fileFor(const QString& projectPath, const QString& compiledFile,
                    const BuildOutcome& outcome) const;

    // Registers `file`, then calls `done` with the outcome as the registration leaves it; the
    // line that says how it went is added to `reportFile` (when given) as well.
    void start(const QString& file, BuildOutcome outcome, const QString& reportFile,
               std::function<void(BuildOutcome)> done);
    // The same, waiting for it.
    BuildOutcome run(const QString& file, BuildOutcome outcome, const QString& reportFile);
    // Ends every registration still running; each is done, failed.
    void cancel();

    // The outcome once the registration of `file` ended with `failure` (empty: done): a failure
    // is its first warning; a registration done settles the compiler's own complaint.
    static void settle(BuildOutcome& outcome, const QString& failure);
    // The line the output log keeps of it.
    static QString logLine(const QString& shown, const QString& failure);

private:
    struct Running;
    void finish(Running* self, const QString& failure);

    ComRegistration::Policy m_policy;
    std::chrono::milliseconds m_limit = ComRegistration::kDefaultLimit;
    std::list<std::unique_ptr<Running>> m_running;
};
