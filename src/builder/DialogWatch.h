#pragma once

#include "platform/DialogGrace.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

class ProcessJob;
class QProcess;

// Looks, while a compiler runs, for a window that holds its build up (a build with /make shows
// none, so any visible window of its processes is a dialog waiting for a click that will never
// come), and tells once one has stayed up for the grace period. Nothing is ever answered.
class DialogWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultGrace{5'000};
    static constexpr std::chrono::milliseconds kLookInterval{500};

    explicit DialogWatch(QObject* parent = nullptr);

    void setGrace(std::chrono::milliseconds grace) { m_grace = grace; }
    std::chrono::milliseconds grace() const { return m_grace; }

    // Looks at the windows of the job's processes every half second (Windows only; elsewhere
    // the windows of a program under Wine cannot be seen from here and nothing is looked at).
    void watchJob(const ProcessJob& job);
    // Reads what mareldo-runner.exe tells of the compiler it started, from `process`'s
    // standard output.
    void readRunner(QProcess& process);
    // Stops looking and reading; what was read stays until the next watch.
    void stop();

    // Why the runner could not start the compiler; empty when it did.
    const QString& runnerError() const { return m_runnerError; }

    // What the row and the log say of a build ended behind a dialog.
    static QString blockedText(const SeenDialog& dialog);

Q_SIGNALS:
    // A window has stayed up for the grace period: the build is to be ended.
    void blocked(const SeenDialog& dialog);

private:
    void begin();
    void look();
    void readLines();
    void takeLine(const std::string& line);

    std::chrono::milliseconds m_grace = kDefaultGrace;
    QTimer m_timer;
    std::optional<DialogGrace> m_tracker;
    const ProcessJob* m_job = nullptr;
    QProcess* m_runner = nullptr;
    QByteArray m_pending; // the runner's last line, until its line break comes
    QString m_runnerError;
    bool m_told = false; // one dialog ends a build: told once
};
