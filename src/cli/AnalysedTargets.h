#pragma once

#include "cli/CliOutputFiles.h"
#include "cli/StderrNameReporter.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct AnalysisOptions;
struct CliTarget;
struct ProjectRow;
class QTextStream;

// A command's analysis of its targets: the output log held for the whole run, and the reporter
// that tells the names it could not resolve, both still wanted by what the command does next.
class AnalysedTargets
{
public:
    // Takes the log and analyses the targets, each row to `onRow`; nothing when the log cannot be
    // taken or the analysis fails (told on `err`).
    static std::unique_ptr<AnalysedTargets>
    run(const OutputLog& chosen, const QList<CliTarget>& targets, const AnalysisOptions& how,
        QTextStream& err, const QString& command,
        const std::function<void(const ProjectRow&)>& onRow);

    const OutputLog& log() const { return m_held->log(); }
    StderrNameReporter& reporter() { return m_reporter; }
    // Whether a project file could not be read as one.
    bool anyUnreadable() const { return m_unreadable; }

private:
    AnalysedTargets(std::unique_ptr<CliOutputFiles::HeldLog> held, QTextStream& err);

    std::unique_ptr<CliOutputFiles::HeldLog> m_held;
    StderrNameReporter m_reporter;
    bool m_unreadable = false;
};
