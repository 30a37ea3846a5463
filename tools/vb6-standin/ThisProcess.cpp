/*
 * Puts the command line, environment, error display, self-launch and processor clock behind one
 * set of functions, written once for Windows and once for POSIX systems. The Windows half calls
 * the wide-character API and converts at its edge, so callers handle UTF-8 only. No function keeps
 * state between calls. StandinBuild polls processorTime in a loop until its compile cost is spent,
 * so that value has to advance while the process works.
 */
#include "ThisProcess.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#else
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;
#endif

namespace ThisProcess {

#ifdef _WIN32
namespace {

std::string utf8Of(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The size counts the terminating NUL: 0 means the conversion failed and 1 that the text is
    // empty, so both give an empty string.
    if (size <= 1)
        return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.pop_back(); // the terminating NUL
    return bytes;
}

std::wstring wideOf(const char* text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    // At least one character, so that pop_back below has something to remove when the conversion
    // fails; the result is then empty.
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
    wide.pop_back();
    return wide;
}

} // namespace

std::vector<std::string> arguments(int, char*[])
{
    std::vector<std::string> args;
    int count = 0;
    wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!list)
        return args;
    for (int i = 1; i < count; ++i)
        args.push_back(utf8Of(list[i]));
    // The list and its strings are one block, so this single call frees them all, and only after
    // they were copied.
    LocalFree(list);
    return args;
}

std::string environment(const char* name)
{
    const wchar_t* value = _wgetenv(wideOf(name).c_str());
    return value ? utf8Of(value) : std::string();
}

std::string startDescription()
{
    STARTUPINFOW start{};
    start.cb = sizeof start;
    GetStartupInfoW(&start);
    const std::string show = (start.dwFlags & STARTF_USESHOWWINDOW)
                                 ? "show=" + std::to_string(start.wShowWindow)
                                 : std::string("show=-");
    return show + "\tpid=" + std::to_string(GetCurrentProcessId()) +
           "\terrormode=" + std::to_string(GetErrorMode());
}

void showError(const std::string& title, const std::string& text)
{
    MessageBoxW(nullptr, wideOf(text.c_str()).c_str(), wideOf(title.c_str()).c_str(),
                MB_OK | MB_ICONERROR);
}

void startWaitingCopy()
{
    std::wstring self(32768, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    // Quoted, so that a path with spaces stays one argument. The string must be writable, because
    // CreateProcessW may change the buffer it is given.
    std::wstring commandLine = L"\"" + self + L"\" /hang";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION started{};
    if (CreateProcessW(self.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &start, &started)) {
        // Closing the handles does not end the copy; it only gives up this process's hold on it.
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
}

std::chrono::milliseconds processorTime()
{
    FILETIME created{};
    FILETIME ended{};
    FILETIME kernel{};
    FILETIME user{};
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    // Joins the two 32-bit halves. Kernel 150,000 and user 50,000 ticks make 200,000, divided by
    // 10,000: 20 ms.
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // In units of 100 ns.
    return std::chrono::milliseconds((ticks(kernel) + ticks(user)) / 10'000);
}
#else
std::vector<std::string> arguments(int argc, char* argv[])
{
    // An argc of 0 has no program name to skip; the range is then empty instead of starting past
    // its end.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string startDescription()
{
    return "show=-\tpid=" + std::to_string(::getpid());
}

void showError(const std::string&, const std::string&)
{
    waitForever();
}

void startWaitingCopy()
{
    std::error_code error;
    // Its own path, so that process listings show the copy by its name.
    std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    char hang[] = "/hang";
    char* const args[] = {self.data(), hang, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Without this the copy would keep the caller's pipes open, and whoever reads them to their
    // end would wait as long as it runs.
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    pid_t child = 0;
    posix_spawn(&child, "/proc/self/exe", &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
}

std::chrono::milliseconds processorTime()
{
    // Multiplied before dividing, to keep the part below a second: with 1,000,000 clocks per
    // second, 2,500,000 give 2500 ms, not 2000.
    return std::chrono::milliseconds(std::clock() * 1000 / CLOCKS_PER_SEC);
}
#endif

void waitForever()
{
    for (;;)
        sleepFor(std::chrono::hours(24));
}

void sleepFor(std::chrono::milliseconds time)
{
    std::this_thread::sleep_for(time);
}

} // namespace ThisProcess
