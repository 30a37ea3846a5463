#pragma once

// Plain C++: read on every system, so that the tests can check it where they run.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// What mareldo-runner.exe is asked to do:
//   mareldo-runner.exe [--grace SECONDS] [--poll MS] -- PROGRAM [ARG...]
struct RunnerOptions
{
    static constexpr const char* kUsage =
        "usage: mareldo-runner.exe [--grace SECONDS] [--poll MS] -- PROGRAM [ARG...]\n";

    std::chrono::milliseconds grace{5'000}; // how long a window may stay up
    std::chrono::milliseconds poll{500};    // how often the windows are looked at
    std::wstring program;
    std::vector<std::wstring> arguments;

    // The options of the runner's arguments (its own name left out); nothing when they are not
    // of the usage. SECONDS may have decimals ("2.500"), as the program writes them.
    static std::optional<RunnerOptions> parse(const std::vector<std::wstring>& args);

    // The program and its arguments as one Windows command line, each of them whole.
    std::wstring commandLine() const;
};
