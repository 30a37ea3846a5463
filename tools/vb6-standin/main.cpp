// vb6-standin: plays vb6.exe in tests and in the demo, on Linux and on Windows; never the
// program's default compiler. It links nothing of Mareldo, so that it checks Mareldo from outside.
//
//   vb6-standin /make PROJECT /out LOG [/outdir DIR] [/d CONSTANTS]
//                                         builds, as vb6.exe does ("/MAKE", "/OUT" too); the
//                                         compiled file goes to DIR instead of Path32's folder,
//                                         the constants are only recorded (STANDIN_STARTS)
//   vb6-standin PROJECT                   opens the project for interactive work: ends at once
//
// A build reads the project, checks its sources, writes the compiled file (ExeName32, under
// Path32) and appends its report to LOG, as VB6 would: an empty line first, the build named by
// its ExeName32, a compile error with the source's full path and the code view's line. A project
// it references ("*\A") must be built and not older than its sources. A project with
// AutoIncrementVer=1 is written back after each successful build with RevisionVer one higher,
// that line changed in its place and every other byte kept. Exit codes: 0 built, 1 failed,
// 2 bad usage.
//
// What steers it:
//
//   In a source of the project
//   STANDIN:FAIL              a compile error at that line ("Compile Error in File '...', Line N :
//                             Syntax error"), and the build fails
//   STANDIN:LANG=de | =es     the report in German or Spanish, as a localized VB6 writes it
//   STANDIN:SLEEP=MS          waits MS milliseconds before anything else
//   STANDIN:HANG              never ends
//   STANDIN:CHILD             first starts a copy of itself that never ends ("vb6-standin /hang"),
//                             as a compiler starts helper programs
//   STANDIN:DIALOG=TITLE|TEXT a message box (Windows: MB_OK, an error icon) with that title and
//                             text before anything is built, waited on until it is answered, as
//                             VB6's are; elsewhere it waits forever, as a build behind a dialog
//                             would
//   STANDIN:LOG=TEXT          adds TEXT (the rest of that line, trimmed) to the report, before its
//                             last line; each LOG line of the sources in their order, repeats too.
//                             Alone it changes nothing else: the build goes on as it would
//   STANDIN:EXIT=N            the exit code: N=0 builds as without it; any other N fails the build
//                             after its checks (no compiled file, "Build of '...' failed." last)
//                             with exit code N, and a failure found otherwise ends with N too
//   STANDIN:OUTPUT=FILE       the compiled file is a copy of FILE (a real program or library of a
//                             test's own) instead of the stand-in's few bytes
//   STANDIN:NOLAST            no last line, neither "succeeded" nor "failed"; the exit code stays.
//                             With LOG and EXIT every line the compiler writes can be played:
//                             "Error accessing the system registry" and EXIT=0 is a build with a
//                             warning; a LOG line twice, EXIT=1 and NOLAST a name clash
//
//   In the environment
//   MARELDO_STANDIN_CPU_MS=N  spends N ms of processor time on each source read, so that timings
//                             of parallel builds measure compilers at work, not process starts
//   STANDIN_STARTS=FILE       every start first appends one UTF-8 line to FILE: how the starting
//                             program asked the first window to be shown ("show=N" with the SW_
//                             value of the start-up information; "show=-" when it asked nothing,
//                             as always outside Windows), "pid=N", on Windows "errormode=N"
//                             (GetErrorMode(), as taken from the starting program), then each
//                             argument, all separated by tabs
//   STANDIN_SILENT=1          (after the line above) does nothing and ends with exit code 0, as a
//                             compiler that reports nothing
//
// On Windows it is a windowed program, as VB6 is, so that how it was started shows from inside.

#include "StandinBuild.h"
#include "ThisProcess.h"
#include "WindowsPath.h"

#include <charconv>
#include <chrono>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

void recordStart(const std::vector<std::string>& args)
{
    const std::string record = ThisProcess::environment("STANDIN_STARTS");
    if (record.empty())
        return;
    std::string line = ThisProcess::startDescription();
    for (const std::string& arg : args)
        line += '\t' + arg;
    std::ofstream out(WindowsPath::toPath(record), std::ios::binary | std::ios::app);
    out << line << '\n';
}

std::chrono::milliseconds compileCost()
{
    const std::string text = ThisProcess::environment("MARELDO_STANDIN_CPU_MS");
    int milliseconds = 0;
    std::from_chars(text.data(), text.data() + text.size(), milliseconds);
    return std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0);
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> args = ThisProcess::arguments(argc, argv);
    recordStart(args);
    if (args.size() == 1 && args[0] == "/hang")
        ThisProcess::waitForever();
    if (!ThisProcess::environment("STANDIN_SILENT").empty())
        return 0;
    if (args.size() == 1)
        return 0;
    std::string outDir;
    bool usable = args.size() >= 4 && args.size() % 2 == 0 && sameIgnoringCase(args[0], "/make") &&
                  sameIgnoringCase(args[2], "/out");
    for (std::size_t i = 4; usable && i < args.size(); i += 2) {
        if (sameIgnoringCase(args[i], "/outdir"))
            outDir = args[i + 1];
        else
            usable = sameIgnoringCase(args[i], "/d");
    }
    if (!usable) {
        std::cerr << "usage: vb6-standin /make PROJECT /out LOG [/outdir DIR] [/d CONSTANTS]\n";
        return 2;
    }
    try {
        StandinBuild build(args[1], args[3], compileCost());
        build.setOutputFolder(outDir);
        return build.run();
    } catch (const std::exception& error) {
        std::cerr << "vb6-standin: " << error.what() << '\n';
        return 1;
    }
}
