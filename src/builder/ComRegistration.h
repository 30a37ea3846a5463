#pragma once

#include "platform/ProcessJob.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <optional>

// One registration or unregistration of an ActiveX project's compiled file: `regsvr32 /s FILE`
// (`/u /s` to unregister) for a .dll or .ocx, `FILE /regserver` (`/unregserver`) for an ActiveX
// .exe; elsewhere than Windows both through `wine`. MARELDO_REGSVR32 names the regsvr32 to start
// instead, as it is, without Wine. The program's arguments are a list: no shell ever sees a path.
class ComRegistration : public QObject
{
    Q_OBJECT

public:
    enum class Action { Register, Unregister };
    // When a build registers what it made: only when the compiler's report says it could not,
    // after every successful build of an ActiveX project, or never.
    enum class Policy { Auto, Always, Never };

    // regsvr32 on a file that will not load may wait on the system for a long time.
    static constexpr std::chrono::milliseconds kDefaultLimit{60'000};

    struct Command
    {
        QString program;
        QStringList arguments;
        QString shown; // what the log and the row name it: "regsvr32 /s FILE"
    };

    explicit ComRegistration(QObject* parent = nullptr);
    ~ComRegistration() override;

    // "auto", "always", "never"; nothing for another word.
    static std::optional<Policy> policyNamed(const QString& name);
    // Whether a project's Type= builds a component that is registered: OleDll, OleExe, Control.
    static bool isActiveXType(const QString& type);
    // The Type= of a project file; empty when it has none or cannot be read.
    static QString projectType(const QString& projectPath);
    // How `file` is registered or unregistered here.
    static Command commandFor(const QString& file, Action action);
    // What regsvr32's exit code says: 0 done, 1 bad usage, 2 OLE could not start, 3 the file could
    // not be loaded, 4 no registration entry point, 5 the registration failed.
    static QString exitCodeMeaning(int code);

    void setTimeLimit(std::chrono::milliseconds limit) { m_limit = limit; }
    // Starts the command; finished() tells how it ended. One at a time per object.
    void start(const QString& file, Action action);
    // start() and a wait, keeping the window alive, for finished(): its failure.
    QString run(const QString& file, Action action);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Ends a running registration; it finishes failed, as "ended".
    void cancel();

    // What the last one was: its command as shown.
    const QString& lastShown() const { return m_shown; }
    // Why the last one failed, without the file's name before it; empty when it was done.
    const QString& lastReason() const { return m_reason; }

Q_SIGNALS:
    // `failure` is empty when it was done, else why not: "Not registered: COMMAND ended with exit
    // code 3 (the file could not be loaded)", the command naming the file.
    void finished(const QString& failure);

private:
    void ended(int exitCode, QProcess::ExitStatus status);
    void finishWith(const QString& failure);

    QProcess m_process;
    ProcessJob m_job;
    QTimer m_timer;
    std::chrono::milliseconds m_limit = kDefaultLimit;
    Action m_action = Action::Register;
    QString m_shown;
    QString m_reason;
    bool m_regsvr32 = true;
    bool m_waiting = false;
};
