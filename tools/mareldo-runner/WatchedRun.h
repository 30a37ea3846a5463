#pragma once

#include "RunnerOptions.h"

#include <string>
#include <utility>
#include <vector>

// One run of a program under the dialog watch: started hidden and suspended in a job object of
// its own, so that whatever it starts is watched and ended with it; its windows looked at every
// poll; ended, with all it started, once one has stayed up for the grace period. Nothing on the
// screen is ever answered. Each event is told on the standard output as one line of
// RunnerProtocol. Windows only.
class WatchedRun
{
public:
    explicit WatchedRun(RunnerOptions options) : m_options(std::move(options)) {}
    ~WatchedRun();
    WatchedRun(const WatchedRun&) = delete;
    WatchedRun& operator=(const WatchedRun&) = delete;

    // The runner's exit code: the program's own, 1 when a dialog held it up, 2 when it could
    // not be started.
    int run();

private:
    bool start();
    int watch();
    std::vector<unsigned long> processIds() const;
    static void tell(const std::string& event, const std::vector<std::string>& fields);

    RunnerOptions m_options;
    void* m_job = nullptr;     // HANDLE
    void* m_process = nullptr; // HANDLE
    unsigned long m_processId = 0;
    bool m_inJob = false;
};
