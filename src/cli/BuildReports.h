#pragma once

#include "builder/RunRecorder.h"
#include "cli/Annotations.h"
#include "cli/CliOutputFiles.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct BuildOutcome;
struct CliOption;
struct ProjectRow;
class CommandArguments;
class QTextStream;

// What a build run tells beyond its own lines: annotations for CI servers (GitHub's workflow
// commands and MSBuild's error lines on standard output, a GitLab Code Quality report) and a
// line in a history of runs.
class BuildReports
{
public:
    static QList<CliOption> options();
    // The annotations' part of the synopsis; --history FILE is the next line's.
    static QString synopsis();

    // The reports the arguments ask for; nothing when they are wrong (told on `err`). `json`:
    // standard output is the JSON document's, which lines of annotations would break.
    static std::optional<BuildReports> fromArguments(const CommandArguments& arguments, bool json,
                                                     QTextStream& err);

    // The files the run writes for them, which must be no file it reads.
    QList<CliOutputFiles::WrittenFile> writtenFiles() const;
    // Whether each of them can be written, before any build runs; false when one cannot (told on
    // `err`).
    bool writable(QTextStream& err) const;

    // Row `row` ended its build: its annotations are printed now.
    void record(int row, const ProjectRow& project, const BuildOutcome& outcome, QTextStream& out);
    // Writes the Code Quality report and adds the run to the history, each project of `order`
    // in the run's order; false when one of them could not be written (told on `err`).
    bool finish(const QList<ProjectRow>& rows, const QList<int>& order, QTextStream& err);

private:
    BuildReports() = default;

    bool m_github = false;
    bool m_msbuild = false;
    QString m_codeQuality;
    QString m_history;
    std::shared_ptr<RunRecorder> m_recorder;
    QList<Annotations::Finding> m_findings; // for the Code Quality report
};
