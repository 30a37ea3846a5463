// mareldo-runner.exe: starts a program (the compiler) under the dialog watch, where Mareldo
// itself cannot see its windows: under Wine, whose windows a Linux program does not reach.
//
//   mareldo-runner.exe [--grace SECONDS] [--poll MS] -- PROGRAM [ARG...]
//
// Tells on its standard output, one UTF-8 line each (fields separated by tabs, see
// RunnerProtocol in src/platform/DialogGrace.h):
//   started PID                                  the program runs
//   dialog TITLE TEXT BUTTON|BUTTON... CLASS      a window stayed up --grace seconds (default 5):
//                                                the program and all it started are ended
//   exit CODE                                    the program's end
//   error MESSAGE                                the program could not be started
// Exit codes: the program's own; 1 when a dialog held it up; 2 when it could not be started or
// for bad usage.

#include "RunnerOptions.h"
#include "WatchedRun.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {

// The arguments as the system holds them, so that names outside the code page come whole.
std::vector<std::wstring> ownArguments()
{
    int count = 0;
    wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!list)
        return {};
    std::vector<std::wstring> args(list + (count > 0 ? 1 : 0), list + count);
    LocalFree(list);
    return args;
}

} // namespace

int main()
{
    // The protocol's lines end in a line feed alone.
    _setmode(_fileno(stdout), _O_BINARY);
    std::optional<RunnerOptions> options = RunnerOptions::parse(ownArguments());
    if (!options) {
        std::fputs(RunnerOptions::kUsage, stderr);
        return 2;
    }
    return WatchedRun(std::move(*options)).run();
}
