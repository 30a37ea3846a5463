#pragma once

#include "builder/RunRecord.h"

#include <QHash>
#include <QList>
#include <QString>

// What a person looks for in the last runs of a history: which projects take longest, which
// pass and fail by turns, and each project's result run by run.
class RunSummary
{
public:
    struct Timing
    {
        QString project;
        double duration = 0; // of its latest build among the runs
        int runs = 0;        // builds of it among the runs
        double average = 0;
    };
    struct Flaky
    {
        QString project;
        int failed = 0;
        int passed = 0;
    };

    // `runs` oldest first.
    explicit RunSummary(QList<RunRecord> runs);

    const QList<RunRecord>& runs() const { return m_runs; }
    // Every project of the runs: those of the last run in its order, then the others as they
    // last appeared.
    const QStringList& projects() const { return m_projects; }
    // The built projects, longest latest build first; at most `count`.
    QList<Timing> slowest(qsizetype count) const;
    // The projects that failed in some of the runs and built in others, most failures first.
    QList<Flaky> flaky() const;
    // The project's record in run `run` (an index of runs()); null when that run did not have it.
    const ProjectRecord* cell(const QString& project, qsizetype run) const;

private:
    QList<RunRecord> m_runs;
    QStringList m_projects;
    QList<QHash<QString, qsizetype>> m_index; // per run: each project's place in it
};
