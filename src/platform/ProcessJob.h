#pragma once

#include <QIODevice>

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
    // this job before it runs a single instruction, and on Windows with the error mode that
    // keeps the system's own boxes away (a critical error, a fault, a file that cannot be
    // opened), which its children inherit. False when it could not be started.
    // `mode` opens its channels, for a program that reports on its standard output.
    bool startHidden(QProcess& process, QIODevice::OpenMode mode = QIODevice::NotOpen);
    // Ends every process of the job, and `process` itself; elsewhere than Windows they are asked
    // to end first, and killed after the grace period.
    void terminate(QProcess& process);

    static constexpr std::chrono::milliseconds kGracePeriod{2'000};

    // Kills every process of every job still running, without a grace period, with only the
    // calls a signal handler may make: for a program that must end at once. (Windows ends a
    // job's processes when the program ends, however it ends.)
    static void killAllNow() noexcept;

#ifdef Q_OS_WIN
    // The job object (a HANDLE), for a look at its processes; null when none could be made.
    void* handle() const
    {
        return m_job;
    }
#endif

private:
#ifdef Q_OS_WIN
    void* m_job = nullptr;
#else
    int m_group = 0; // the process group of the last program started, while it runs
#endif
};
