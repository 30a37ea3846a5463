#include "WatchedRun.h"

#include "platform/DialogGrace.h"
#include "platform/DialogScan.h"
#include "platform/WideText.h"

#include <windows.h>

#include <cstdio>
#include <optional>

namespace {

// A build ended behind a dialog has had its time: its processes get a moment to go.
constexpr DWORD kEndingWait = 10'000; // ms

std::string joined(const std::vector<std::string>& parts, char separator)
{
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

} // namespace

WatchedRun::~WatchedRun()
{
    // Closing the job's last handle ends what is left of it (KILL_ON_JOB_CLOSE).
    if (m_process)
        CloseHandle(static_cast<HANDLE>(m_process));
    if (m_job)
        CloseHandle(static_cast<HANDLE>(m_job));
}

void WatchedRun::tell(const std::string& event, const std::vector<std::string>& fields)
{
    const std::string line = RunnerProtocol::line(event, fields) + '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Read as it comes: the program waiting on this output may be told of a dialog at once.
    std::fflush(stdout);
}

int WatchedRun::run()
{
    // Taken by the program at its creation, and by everything it starts: the system shows none
    // of its own boxes for a critical error, a fault or a file that cannot be opened.
    SetErrorMode(DialogScan::quietErrorMode());
    if (!start())
        return 2;
    tell("started", {std::to_string(m_processId)});
    return watch();
}

bool WatchedRun::start()
{
    m_job = CreateJobObjectW(nullptr, nullptr);
    if (m_job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(static_cast<HANDLE>(m_job), JobObjectExtendedLimitInformation,
                                &limits, sizeof limits);
    }
    // A windowed program such as vb6.exe ignores CREATE_NO_WINDOW: only the start-up
    // information hides its first window. Suspended, it joins the job before it can start
    // anything of its own.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION started{};
    std::wstring commandLine = m_options.commandLine();
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &started)) {
        tell("error", {WideText::systemMessage(GetLastError())});
        return false;
    }
    m_process = started.hProcess;
    m_processId = started.dwProcessId;
    // Outside the job only the program's own windows are seen, and only it is ended.
    m_inJob = m_job && AssignProcessToJobObject(static_cast<HANDLE>(m_job), started.hProcess);
    const bool resumed = ResumeThread(started.hThread) != DWORD(-1);
    const DWORD resumeError = GetLastError();
    CloseHandle(started.hThread);
    if (resumed)
        return true;
    TerminateProcess(started.hProcess, 1);
    tell("error", {WideText::systemMessage(resumeError)});
    return false;
}

std::vector<unsigned long> WatchedRun::processIds() const
{
    if (!m_inJob)
        return {m_processId};
    std::vector<unsigned long> ids = DialogScan::jobProcessIds(m_job);
    return ids.empty() ? std::vector<unsigned long>{m_processId} : ids;
}

int WatchedRun::watch()
{
    const auto process = static_cast<HANDLE>(m_process);
    DialogGrace grace(m_options.grace);
    std::optional<SeenDialog> overdue;
    while (!overdue &&
           WaitForSingleObject(process, static_cast<DWORD>(m_options.poll.count())) == WAIT_TIMEOUT)
        overdue = grace.look(DialogScan::visibleWindows(processIds()), DialogGrace::Clock::now());
    if (overdue) {
        tell("dialog", {overdue->title, overdue->text(), joined(overdue->buttons, '|'),
                        overdue->windowClass});
        if (m_inJob)
            TerminateJobObject(static_cast<HANDLE>(m_job), 1);
        else
            TerminateProcess(process, 1);
        WaitForSingleObject(process, kEndingWait);
    }
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    tell("exit", {std::to_string(code)});
    if (overdue)
        return 1;
    return static_cast<int>(code);
}
