/*
 * Follows a run by counting: settle() lowers the count of each job that waits for the one ended,
 * and at zero that job either enters an ordered set, from which takeFree() draws the lowest
 * position, or ends unbuilt. Outcomes are kept by position, so nextInOrder() can give them in
 * order however they arrive. The job list is held by reference and must outlive the queue.
 */
#include "builder/JobQueue.h"
#include "analysis/StatusKey.h"

#include "builder/BuildResultRule.h"

#include <algorithm>
#include <utility>

JobQueue::JobQueue(const QList<ParallelBuild::Job>& jobs)
    : m_jobs(jobs), m_outcomes(static_cast<std::size_t>(jobs.size())),
      m_waiting(static_cast<std::size_t>(jobs.size())),
      m_dependents(static_cast<std::size_t>(jobs.size()))
{
    for (int job = 0; job < jobs.size(); ++job) {
        m_waiting[job] = jobs[job].waitsFor.size();
        for (const int dependency : jobs[job].waitsFor)
            m_dependents[dependency].append(job);
        if (m_waiting[job] == 0)
            m_free.insert(job);
    }
}

std::set<int>::const_iterator JobQueue::firstStartable() const
{
    return std::find_if(m_free.cbegin(), m_free.cend(),
                        [this](int job) { return !m_busyOutputs.contains(m_jobs[job].output); });
}

// Call only when hasFree() is true, as an end iterator cannot be read. An empty output is not
// marked busy, so jobs whose file is unknown do not hold each other back.
int JobQueue::takeFree()
{
    const auto startable = firstStartable();
    const int job = *startable;
    m_free.erase(startable);
    if (!m_jobs[job].output.isEmpty())
        m_busyOutputs.insert(m_jobs[job].output);
    return job;
}

void JobQueue::settle(int job, ParallelBuild::Outcome outcome)
{
    m_busyOutputs.remove(m_jobs[job].output);
    std::vector<std::pair<int, ParallelBuild::Outcome>> work;
    work.emplace_back(job, std::move(outcome));
    // A failure runs down this list without recursion: if 1 waits for 0 and 2 for 1, a failed 0
    // ends all three here.
    while (!work.empty()) {
        auto [ended, how] = std::move(work.back());
        work.pop_back();
        m_failures.record(ended, how.usableByDependents(), how.whyUnusable());
        m_outcomes[ended] = std::move(how);
        ++m_settled;
        for (const int dependent : m_dependents[ended]) {
            if (--m_waiting[dependent] > 0)
                continue;
            if (const int failed = m_failures.firstFailed(dependent); failed < 0)
                m_free.insert(dependent);
            else
                work.emplace_back(dependent,
                                  BuildOutcome::dependencyUnusable(m_jobs[failed].path,
                                                                   m_failures.whyUnusable(failed)));
        }
    }
}

void JobQueue::settleRest(const ParallelBuild::Outcome& outcome)
{
    for (std::optional<ParallelBuild::Outcome>& known : m_outcomes) {
        if (!known)
            known = outcome;
    }
    m_free.clear();
    m_settled = m_jobs.size();
}

// Stops at the first job without an outcome: if 1 ends before 0 this gives -1, and 0 then 1 once 0
// has ended.
int JobQueue::nextInOrder()
{
    if (m_told >= m_jobs.size() || !m_outcomes[m_told])
        return -1;
    return m_told++;
}
