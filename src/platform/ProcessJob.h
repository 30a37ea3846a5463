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
    ~ProcessJob();
    ProcessJob(const ProcessJob&) = delete;
    ProcessJob& operator=(const ProcessJob&) = delete;

    // Starts `process` (program and arguments already set) with no window shown, as a member of
    // this job before it runs a single instruction. False when it could not be started.
    bool startHidden(QProcess& process);
    // Ends every process of the job, and `process` itself; elsewhere than Windows they are asked
    // to end first, and killed after the grace period.
    void terminate(QProcess& process);

    static constexpr std::chrono::milliseconds kGracePeriod{2'000};

    // Kills every process of every job still running, without a grace period, with only the
    // calls a signal handler may make: for a program that must end at once. (Windows ends a
    // job's processes when the program ends, however it ends.)
    static void killAllNow() noexcept;

private:
#ifdef Q_OS_WIN
    void* m_job = nullptr;
#else
    int m_group = 0; // the process group of the last program started, while it runs
#endif
};
