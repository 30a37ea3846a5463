/*
 * Checks the rows about to be built and keeps what it finds by row number; the findings later
 * become refused jobs and JSON. run has to come first, as the other two methods only read what it
 * stored, and on an empty object they see no findings.
 */
#include "cli/BuildPreflight.h"

#include "analysis/CompatibilityCheck.h"
#include "analysis/ProjectRow.h"
#include "builder/PreflightRefusal.h"
#include "cli/CheckCommand.h"

#include <QTextStream>

BuildPreflight BuildPreflight::run(const QList<ProjectRow>& rows, const QList<int>& sequence,
                                   QTextStream& err)
{
    BuildPreflight preflight;
    // Only what is to be built is read: a selection of a large list reads a selection.
    QList<ProjectRow> built;
    for (const int row : sequence)
        built.append(rows[row]);
    // Goes by position in `sequence`, not by row: with the sequence 4, 7, found[1] belongs to row
    // 7 and is stored under 7.
    const QList<QList<Finding>> found = CheckCommand::findingsOf(built);
    for (qsizetype i = 0; i < sequence.size(); ++i) {
        const int row = sequence[i];
        if (found[i].isEmpty())
            continue;
        preflight.m_findings.insert(row, found[i]);
        // Warnings are stored and told as well, but only an error sets this.
        preflight.m_stopped = preflight.m_stopped || Findings::anyError(found[i]);
        for (const Finding& finding : found[i]) {
            err << "mareldo-cli build: " << rows[row].path << ": " << finding.severityName() << ' '
                << finding.code << ": " << finding.message;
            if (!finding.file.isEmpty())
                err << " (" << finding.file << ')';
            err << '\n';
        }
    }
    err.flush();
    return preflight;
}

void BuildPreflight::refuse(QList<ParallelBuild::Job>& jobs, const QList<int>& sequence) const
{
    // A row without findings gives an empty list, so the jobs need no test here.
    for (qsizetype job = 0; job < jobs.size(); ++job)
        jobs[job].refused = PreflightRefusal::outcome(m_findings.value(sequence[job]));
}

QJsonArray BuildPreflight::json(int row) const
{
    return CheckCommand::toJson(m_findings.value(row));
}

bool BuildPreflight::promote(const ProjectRow& row, QTextStream& err)
{
    if (!row.compatibility.binary())
        return true;
    const QString why = CompatibilityCheck::promote(row.compiledFile, row.compatibility.file);
    // An empty text means the copy succeeded.
    if (why.isEmpty())
        return true;
    err << "mareldo-cli build: " << row.path << ": the compatibility file "
        << row.compatibility.file << " was not replaced: " << why << '\n';
    return false;
}
