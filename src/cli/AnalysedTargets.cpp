/*
 * Runs a command's analysis while holding the output log, and hands both back for the work that
 * follows. The log is taken first, so nothing is analysed when it cannot be had, and an object is
 * returned only after the analysis has succeeded.
 */
#include "cli/AnalysedTargets.h"

#include "analysis/ProjectRow.h"
#include "cli/CliTargets.h"

AnalysedTargets::AnalysedTargets(std::unique_ptr<CliOutputFiles::HeldLog> held, QTextStream& err)
    : m_held(std::move(held)), m_reporter(err)
{
}

std::unique_ptr<AnalysedTargets>
AnalysedTargets::run(const OutputLog& chosen, const QList<CliTarget>& targets,
                     const AnalysisOptions& how, QTextStream& err, const QString& command,
                     const std::function<void(const ProjectRow&)>& onRow)
{
    std::unique_ptr<CliOutputFiles::HeldLog> held =
        CliOutputFiles::HeldLog::take(chosen, err, command);
    if (!held)
        return nullptr;
    std::unique_ptr<AnalysedTargets> analysed(new AnalysedTargets(std::move(held), err));
    AnalysedTargets& self = *analysed;
    if (!CliTargets::analyse(targets, self.log(), self.m_reporter, err, command, how,
                             [&self, &onRow](const ProjectRow& row) {
                                 // The flag only goes up: one unreadable project keeps it set,
                                 // whatever rows follow.
                                 self.m_unreadable = self.m_unreadable || row.readFailed;
                                 onRow(row);
                             }))
        return nullptr;
    return analysed;
}
