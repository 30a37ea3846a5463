#pragma once

#include <QtGlobal>

#include <chrono>

class QProcess;

// A program started in the background together with every program it starts in turn, so that
// ending it ends them all: on Windows a job object; elsewhere a process group.
class ProcessJob
{
public:
    ProcessJob();
    ~ProcessJob(); // NOLINT(performance-trivially-destructible): closes a handle on Windows
    ProcessJob(const ProcessJob&) = delete;
    ProcessJob& operator=(const ProcessJob&) = delete;

    // Starts `process` (program and arguments already set) with no window shown, as a member of
    // this job before it runs a single instruction. False when it could not be started.
    bool startHidden(QProcess& process);
    // Ends every process of the job, and `process` itself; elsewhere than Windows they are asked
    // to end first, and killed after the grace period.
    void terminate(QProcess& process);

    static constexpr std::chrono::milliseconds kGracePeriod{2'000};

private:
#ifdef Q_OS_WIN
    void* m_job = nullptr;
#endif
};
