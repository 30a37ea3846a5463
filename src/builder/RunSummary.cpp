/*
 * Indexes the runs once, in the constructor, so that a project's record in a run is found without
 * a search. m_index runs parallel to m_runs, and m_projects holds the projects as they are met
 * from the newest run back, an order that also settles ties in both rankings. Projects are matched
 * by the exact text of their path.
 */
#include "builder/RunSummary.h"

#include "analysis/StatusKey.h"

#include <QSet>

#include <algorithm>

RunSummary::RunSummary(QList<RunRecord> runs) : m_runs(std::move(runs))
{
    for (const RunRecord& run : std::as_const(m_runs)) {
        QHash<QString, qsizetype>& places = m_index.emplace_back();
        for (qsizetype i = 0; i < run.projects.size(); ++i)
            places.insert(run.projects[i].project, i);
    }
    QSet<QString> seen;
    for (qsizetype run = m_runs.size() - 1; run >= 0; --run) {
        for (const ProjectRecord& project : std::as_const(m_runs[run].projects)) {
            if (!seen.contains(project.project)) {
                seen.insert(project.project);
                m_projects.append(project.project);
            }
        }
    }
}

QList<RunSummary::Timing> RunSummary::slowest(qsizetype count) const
{
    QHash<QString, Timing> timings;
    for (const RunRecord& run : m_runs) {
        for (const ProjectRecord& project : run.projects) {
            if (!project.built)
                continue;
            // The runs go oldest first, so the last duration written is the latest build's. The
            // average is carried forward: builds of 10 and 20 seconds give (10 * 1 + 20) / 2 = 15.
            Timing& timing = timings[project.project];
            timing.project = project.project;
            timing.duration = project.duration;
            timing.average = (timing.average * timing.runs + project.duration) / (timing.runs + 1);
            ++timing.runs;
        }
    }
    // Filled from m_projects and not from the hash, whose order is arbitrary, so that the stable
    // sort has a fixed order to keep for equal durations.
    QList<Timing> sorted;
    for (const QString& project : m_projects) {
        if (timings.contains(project))
            sorted.append(timings.value(project));
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Timing& a, const Timing& b) { return a.duration > b.duration; });
    return sorted.mid(0, count);
}

QList<RunSummary::Flaky> RunSummary::flaky() const
{
    QList<Flaky> found;
    for (const QString& name : m_projects) {
        Flaky counts{name};
        for (qsizetype run = 0; run < m_runs.size(); ++run) {
            const ProjectRecord* project = cell(name, run);
            // A failure before any compiler ran is left out: 3 passes and 1 such failure do not
            // list the project.
            if (!project || !project->built)
                continue;
            if (project->status == StatusKey::Ok)
                ++counts.passed;
            else if (project->failed())
                ++counts.failed;
        }
        if (counts.failed > 0 && counts.passed > 0)
            found.append(counts);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Flaky& a, const Flaky& b) { return a.failed > b.failed; });
    return found;
}

// `run` must be a valid index of m_runs. The pointer leads into m_runs, so it must not outlive
// this summary.
const ProjectRecord* RunSummary::cell(const QString& project, qsizetype run) const
{
    const auto place = m_index[run].constFind(project);
    return place == m_index[run].constEnd() ? nullptr : &m_runs[run].projects[*place];
}
