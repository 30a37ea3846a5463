/*
 * Collects the records of finished builds by row index and puts them together into a run in the
 * order asked for. Rows must keep their indices from add() to finish(), since the index is what
 * links a build to its place.
 */
#include "builder/RunRecorder.h"

#include "analysis/ProjectRow.h"
#include "builder/BuildOutcome.h"

#include <QDir>
#include <QSysInfo>

RunRecorder::RunRecorder(QJsonObject settings)
    : m_time(QDateTime::currentDateTimeUtc()), m_settings(std::move(settings))
{
    m_clock.start();
}

void RunRecorder::add(int row, const ProjectRow& project, const BuildOutcome& outcome)
{
    // A second outcome for the same row replaces the first.
    m_built.insert(row, ProjectRecord::fromBuild(project, outcome));
}

RunRecord RunRecorder::finish(const QList<ProjectRow>& rows, const QList<int>& order) const
{
    // Milliseconds become seconds, so 1500 gives 1.5. The clock keeps running, and a later call
    // gives a longer duration.
    RunRecord run{m_time, double(m_clock.elapsed()) / 1000.0, m_settings, {}};
    for (const int i : order) {
        const auto built = m_built.constFind(i);
        run.projects.append(built != m_built.constEnd() ? *built
                                                        : ProjectRecord::notBuilt(rows.at(i)));
    }
    return run;
}

QJsonObject RunRecorder::commonSettings(const QString& compiler)
{
    return {{QStringLiteral("workingFolder"), QDir::currentPath()},
            {QStringLiteral("compiler"), compiler},
            {QStringLiteral("version"), QStringLiteral(MARELDO_VERSION)},
            {QStringLiteral("host"), QSysInfo::machineHostName()}};
}
