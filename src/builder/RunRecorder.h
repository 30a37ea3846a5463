#pragma once

#include "builder/RunRecord.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>

struct BuildOutcome;
struct ProjectRow;

// Gathers one run for its history, for the window and the command line alike: the time it
// began, each build as it ends, and at the end every project of the run in its order.
class RunRecorder
{
public:
    // The run begins now.
    explicit RunRecorder(QJsonObject settings);

    // The build of row `row` ended; `project` is the row after the outcome was applied.
    void add(int row, const ProjectRow& project, const BuildOutcome& outcome);
    // Whether nothing was built or failed yet.
    bool isEmpty() const { return m_built.isEmpty(); }
    // The run as it ends: the rows at `order` (indices into `rows`), each as its build ended or,
    // when it was not built, as the analysis left it.
    RunRecord finish(const QList<ProjectRow>& rows, const QList<int>& order) const;
    // The settings every run records: the working folder, the compiler, this program's version
    // and the machine's name.
    static QJsonObject commonSettings(const QString& compiler);

private:
    QDateTime m_time;
    QElapsedTimer m_clock;
    QJsonObject m_settings;
    QHash<int, ProjectRecord> m_built;
};
