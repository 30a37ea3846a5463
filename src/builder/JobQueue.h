#pragma once

#include "builder/FailedDependencies.h"
#include "builder/ParallelBuild.h"

#include <QList>
#include <QSet>

#include <optional>
#include <set>
#include <vector>

// What is left of a parallel run: which jobs are free to start, and the outcomes so far. A job is
// free once every job it waits for has ended; one whose dependency did not build ends unbuilt at
// once, as building it against an old library would hide the failure, and so on down. A free job
// does not start while another job that writes the same compiled file runs.
class JobQueue
{
public:
    explicit JobQueue(const QList<ParallelBuild::Job>& jobs);

    bool hasFree() const { return firstStartable() != m_free.end(); }
    // The earliest free job that may start now, which is no longer free.
    int takeFree();
    // Records how a job ended; what waited for it only may become free.
    void settle(int job, ParallelBuild::Outcome outcome);
    // Ends every job not yet ended as `outcome` says.
    void settleRest(const ParallelBuild::Outcome& outcome);
    bool allSettled() const { return m_settled == m_jobs.size(); }
    // The next job in the jobs' order once it and every job before it have ended, -1 before;
    // each is given once.
    int nextInOrder();
    bool allGiven() const { return m_told == m_jobs.size(); }
    const ParallelBuild::Outcome& outcome(int job) const { return *m_outcomes[job]; }

private:
    std::set<int>::const_iterator firstStartable() const;

    const QList<ParallelBuild::Job>& m_jobs;
    std::vector<std::optional<ParallelBuild::Outcome>> m_outcomes;
    std::vector<qsizetype> m_waiting;     // dependencies each job still waits for
    std::vector<QList<int>> m_dependents; // the jobs that wait for each job
    std::set<int> m_free;
    QSet<QString> m_busyOutputs; // the compiled files of the running jobs
    FailedDependencies m_failures{[this](int job) { return m_jobs[job].waitsFor; }};
    qsizetype m_settled = 0;
    int m_told = 0;
};
