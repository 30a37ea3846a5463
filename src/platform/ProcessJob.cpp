#include "platform/ProcessJob.h"

#include <QProcess>

#ifndef Q_OS_WIN
#include <array>
#include <atomic>
#include <csignal>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include "platform/DialogScan.h"

#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>
#endif

#ifdef Q_OS_WIN

namespace {

// Lets the threads of a process started suspended run. A process just created has one thread.
bool resumeThreads(DWORD processId)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    bool resumed = false;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != processId)
            continue;
        const HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
        if (!thread)
            continue;
        resumed = ResumeThread(thread) != DWORD(-1) || resumed;
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return resumed;
}

bool joinJob(HANDLE job, DWORD processId)
{
    const HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, processId);
    if (!process)
        return false;
    const bool joined = AssignProcessToJobObject(job, process);
    CloseHandle(process);
    return joined;
}

} // namespace

ProcessJob::ProcessJob() : m_job(CreateJobObjectW(nullptr, nullptr))
{
    // However this program ends (Ctrl+C, a build server ending it, a crash), the compilers it
    // started end too: the job ends its processes when its last handle closes, and only this
    // program holds one.
    if (!m_job)
        return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(static_cast<HANDLE>(m_job), JobObjectExtendedLimitInformation, &limits,
                            sizeof limits);
}

ProcessJob::~ProcessJob()
{
    if (m_job)
        CloseHandle(m_job);
}

bool ProcessJob::startHidden(QProcess& process, QIODevice::OpenMode mode)
{
    // A windowed program such as vb6.exe ignores CREATE_NO_WINDOW: only the start-up
    // information hides its first window. Started suspended, it joins the job before it can
    // start anything of its own.
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* start) {
        start->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        start->startupInfo->wShowWindow = SW_HIDE;
        start->flags |= CREATE_SUSPENDED;
    });
    // The child takes this program's error mode at its creation: set for that moment only, so
    // that this program's own failures still show as the system shows them.
    const UINT ownMode = SetErrorMode(DialogScan::quietErrorMode());
    process.start(mode);
    SetErrorMode(ownMode);
    if (!process.waitForStarted(-1))
        return false;
    const auto processId = static_cast<DWORD>(process.processId());
    // Without the job a timed-out build could leave programs behind, but the build itself can
    // go on.
    if (m_job)
        joinJob(static_cast<HANDLE>(m_job), processId);
    if (resumeThreads(processId))
        return true;
    process.kill();
    process.waitForFinished(5000);
    return false;
}

void ProcessJob::terminate(QProcess& process)
{
    if (m_job)
        TerminateJobObject(static_cast<HANDLE>(m_job), 1);
    if (process.state() != QProcess::NotRunning)
        process.kill();
}

void ProcessJob::killAllNow() noexcept {}

#else

namespace {

// The process groups of the programs running now, where a signal handler can reach them: a
// fixed table of lock-free slots, 0 when free. A program started while every slot is taken is
// still ended the ordinary way.
std::array<std::atomic<pid_t>, 1024> g_groups{};

void remember(pid_t group)
{
    for (std::atomic<pid_t>& slot : g_groups) {
        pid_t free = 0;
        if (slot.compare_exchange_strong(free, group))
            return;
    }
}

void forget(pid_t group)
{
    if (group <= 0)
        return;
    for (std::atomic<pid_t>& slot : g_groups) {
        pid_t expected = group;
        if (slot.compare_exchange_strong(expected, 0))
            return;
    }
}

} // namespace

ProcessJob::ProcessJob() = default;

ProcessJob::~ProcessJob()
{
    forget(m_group);
}

bool ProcessJob::startHidden(QProcess& process, QIODevice::OpenMode mode)
{
    // The program leads a process group of its own, which everything it starts joins: under
    // Wine a wrapper's children would live on otherwise.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(mode);
    if (!process.waitForStarted(-1))
        return false;
    forget(m_group);
    m_group = static_cast<pid_t>(process.processId());
    remember(m_group);
    // Once the program has ended its number may be given to another: forgotten at once.
    QObject::connect(
        &process, &QProcess::finished, &process, [group = m_group] { forget(group); },
        Qt::SingleShotConnection);
    return true;
}

void ProcessJob::terminate(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // Asked first, so that the program may clean up; then the whole group is ended, the
    // programs that outlived it included.
    const auto group = static_cast<pid_t>(process.processId());
    ::kill(-group, SIGTERM);
    process.waitForFinished(static_cast<int>(kGracePeriod.count()));
    ::kill(-group, SIGKILL);
    forget(group);
}

void ProcessJob::killAllNow() noexcept
{
    for (const std::atomic<pid_t>& slot : g_groups) {
        const pid_t group = slot.load();
        if (group > 0)
            ::kill(-group, SIGKILL);
    }
}

#endif
