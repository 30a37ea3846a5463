/*
 * Runs registrations of compiled files side by side and folds how each one ended into its build's
 * outcome. start() keeps an entry in m_running for each; the finished signal or cancel() leads to
 * finish(), which settles the outcome, logs a line, drops the entry and calls `done`. run() does
 * the same behind a local event loop. The destructor cancels what is left, so callbacks can still
 * be called while the object is being destroyed, and what they capture must live that long.
 */
#include "builder/BuildRegistration.h"

#include "analysis/StatusKey.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"

#include <QEventLoop>

#include <algorithm>

struct BuildRegistration::Running
{
    std::unique_ptr<ComRegistration> registration = std::make_unique<ComRegistration>();
    BuildOutcome outcome;
    QString reportFile;
    std::function<void(BuildOutcome)> done;
};

BuildRegistration::BuildRegistration(ComRegistration::Policy policy) : m_policy(policy) {}

BuildRegistration::~BuildRegistration()
{
    cancel();
}

QString BuildRegistration::fileFor(const QString& projectPath, const QString& compiledFile,
                                   const BuildOutcome& outcome) const
{
    if (m_policy == ComRegistration::Policy::Never || outcome.result != StatusKey::Ok ||
        compiledFile.isEmpty())
        return {};
    // Auto goes by the NotRegistered warning, so the outcome's warnings must be filled in before
    // this is asked.
    if (m_policy == ComRegistration::Policy::Auto &&
        std::none_of(outcome.warnings.cbegin(), outcome.warnings.cend(),
                     [](const BuildError& w) { return w.kind == BuildError::Kind::NotRegistered; }))
        return {};
    // Read only now: most builds register nothing.
    return ComRegistration::isActiveXType(ComRegistration::projectType(projectPath)) ? compiledFile
                                                                                     : QString();
}

void BuildRegistration::start(const QString& file, BuildOutcome outcome, const QString& reportFile,
                              std::function<void(BuildOutcome)> done)
{
    auto running = std::make_unique<Running>();
    // The raw pointer stays good when the unique_ptr moves into the list, since only the ownership
    // moves. It ends when finish() removes the entry.
    Running* self = running.get();
    self->outcome = std::move(outcome);
    self->reportFile = reportFile;
    self->done = std::move(done);
    self->registration->setTimeLimit(m_limit);
    QObject::connect(self->registration.get(), &ComRegistration::finished, self->registration.get(),
                     [this, self](const QString& failure) { finish(self, failure); });
    // The entry is listed and the signal connected before the registration starts, so finish()
    // finds it however early the signal comes.
    m_running.push_back(std::move(running));
    self->registration->start(file, ComRegistration::Action::Register);
}

BuildOutcome BuildRegistration::run(const QString& file, BuildOutcome outcome,
                                    const QString& reportFile)
{
    QEventLoop loop;
    BuildOutcome ended;
    start(file, std::move(outcome), reportFile, [&](BuildOutcome registered) {
        ended = std::move(registered);
        loop.quit();
    });
    loop.exec();
    return ended;
}

void BuildRegistration::cancel()
{
    while (!m_running.empty()) {
        Running* self = m_running.front().get();
        // This can lead to finish(), which frees the entry. From here self is only compared by
        // address until the list proves to hold it still.
        self->registration->cancel();
        // One whose start had failed is not running, and is ended here.
        if (!m_running.empty() && m_running.front().get() == self)
            finish(self, QStringLiteral("ended"));
    }
}

void BuildRegistration::finish(Running* self, const QString& failure)
{
    settle(self->outcome, failure);
    if (!self->reportFile.isEmpty()) {
        try {
            // lastShown() is read while the entry still owns the registration, which is given up
            // below.
            OutputLog(self->reportFile).append(logLine(self->registration->lastShown(), failure));
        } catch (const MareldoError&) {
            // the row and the outcome still say it
        }
    }
    // Nothing more of it is heard, and it goes once its signal has returned.
    self->registration->disconnect();
    self->registration.release()->deleteLater();
    // Both are moved out first because removing the entry destroys self. `done` is called last,
    // when the list no longer holds this entry, so it may start another registration.
    BuildOutcome ended = std::move(self->outcome);
    const std::function<void(BuildOutcome)> done = std::move(self->done);
    m_running.remove_if([self](const std::unique_ptr<Running>& r) { return r.get() == self; });
    done(std::move(ended));
}

void BuildRegistration::settle(BuildOutcome& outcome, const QString& failure)
{
    if (failure.isEmpty()) {
        outcome.warnings.removeIf(
            [](const BuildError& w) { return w.kind == BuildError::Kind::NotRegistered; });
        return;
    }
    BuildError warning;
    warning.kind = BuildError::Kind::RegistrationFailed;
    warning.message = failure;
    // Placed first because BuildOutcome::message() shows the first warning of a build that stands
    // "ok".
    outcome.warnings.prepend(warning);
}

QString BuildRegistration::logLine(const QString& shown, const QString& failure)
{
    return failure.isEmpty() ? QStringLiteral("Registered: %1").arg(shown) : failure;
}
