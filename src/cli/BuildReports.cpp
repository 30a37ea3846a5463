/*
 * Turns the outcome of each build into annotations, a Code Quality report and a line of history,
 * as far as the arguments ask for them. fromArguments decides which are on; record then prints
 * annotations at once and gathers findings and history entries, and finish writes the two files
 * from what was gathered. A path that is not empty is what switches a file on, and writable lets
 * the caller test those paths before the builds.
 */
#include "cli/BuildReports.h"

#include "analysis/ProjectRow.h"
#include "builder/CompilerCommand.h"
#include "builder/RunHistory.h"
#include "cli/CliCommand.h"
#include "cli/CodeQualityReport.h"
#include "cli/CommandArguments.h"
#include "platform/MareldoError.h"

#include <QJsonArray>
#include <QTextStream>

#include <functional>

namespace {

const QString kCodeQuality = QStringLiteral("Code Quality report");
const QString kHistory = QStringLiteral("history");
// Where GitLab's own jobs leave the report.
const QString kDefaultCodeQuality = QStringLiteral("gl-code-quality-report.json");

void tell(QTextStream& err, const QString& line)
{
    err << "mareldo-cli build: " << line << '\n';
}

} // namespace

QList<CliOption> BuildReports::options()
{
    return {{{QStringLiteral("annotations")},
             QStringLiteral("github|gitlab|msbuild"),
             QStringLiteral("Annotate each first error and warning for a CI server; several "
                            "formats comma-separated or the option repeated.")},
            {{QStringLiteral("codequality")},
             QStringLiteral("FILE"),
             QStringLiteral("Write the GitLab Code Quality report to FILE (default with "
                            "--annotations gitlab: gl-code-quality-report.json).")},
            {{QStringLiteral("history")},
             QStringLiteral("FILE"),
             QStringLiteral("Add this run to the history FILE, one JSON line a run (for "
                            "mareldo-cli report).")}};
}

QString BuildReports::synopsis()
{
    return QStringLiteral("[--annotations github|gitlab|msbuild] [--codequality FILE]");
}

// The only way to get an object from outside, since the constructor is private; the formats have
// therefore been checked by the time one exists.
std::optional<BuildReports> BuildReports::fromArguments(const CommandArguments& arguments,
                                                        bool json, QTextStream& err)
{
    BuildReports reports;
    bool gitlab = false;
    for (const QString& given : arguments.values("annotations")) {
        // "github,gitlab" and the option given twice come to the same. Spaces around a name are
        // dropped, but an empty part, as in "github,", is refused like an unknown name.
        for (const QString& format : given.split(QLatin1Char(','))) {
            const QString name = format.trimmed();
            if (name == QLatin1String("github")) {
                reports.m_github = true;
            } else if (name == QLatin1String("msbuild")) {
                reports.m_msbuild = true;
            } else if (name == QLatin1String("gitlab")) {
                gitlab = true;
            } else {
                tell(err, QStringLiteral("--annotations takes github, gitlab or msbuild, not '%1'")
                              .arg(name));
                return std::nullopt;
            }
        }
    }
    if (json && (reports.m_github || reports.m_msbuild)) {
        tell(err, QStringLiteral("--annotations github and msbuild print on standard output, "
                                 "which --json holds; use --annotations gitlab or drop --json"));
        return std::nullopt;
    }
    reports.m_codeQuality = arguments.value("codequality");
    // gitlab has no flag of its own: it only makes sure there is a file to write. A file named by
    // --codequality is kept, and naming one switches the report on without --annotations.
    if (gitlab && reports.m_codeQuality.isEmpty())
        reports.m_codeQuality = kDefaultCodeQuality;
    reports.m_history = arguments.value("history");
    // The recorder exists only with --history, and record and finish test the pointer for that. It
    // is made while the arguments are read, before the first build.
    if (!reports.m_history.isEmpty()) {
        QJsonObject settings = RunRecorder::commonSettings(CompilerCommand::configured().program);
        settings.insert(QStringLiteral("command"), QStringLiteral("build"));
        settings.insert(QStringLiteral("arguments"), QJsonArray::fromStringList(arguments.given()));
        reports.m_recorder = std::make_shared<RunRecorder>(settings);
    }
    return reports;
}

QList<CliOutputFiles::WrittenFile> BuildReports::writtenFiles() const
{
    QList<CliOutputFiles::WrittenFile> files;
    if (!m_codeQuality.isEmpty())
        files.append({kCodeQuality, m_codeQuality});
    if (!m_history.isEmpty())
        files.append({kHistory, m_history});
    return files;
}

// Stops at the first file that cannot be written, so `err` names one problem at a time.
bool BuildReports::writable(QTextStream& err) const
{
    for (const CliOutputFiles::WrittenFile& file : writtenFiles()) {
        if (const QString problem = CliOutputFiles::writeProblem(file.path); !problem.isEmpty()) {
            tell(err, CliOutputFiles::cannotWriteText(file.what, problem));
            return false;
        }
    }
    return true;
}

void BuildReports::record(int row, const ProjectRow& project, const BuildOutcome& outcome,
                          QTextStream& out)
{
    const bool annotated = m_github || m_msbuild || !m_codeQuality.isEmpty();
    // With nothing asked for, the record below would be built for no one.
    if (!m_recorder && !annotated)
        return;
    const ProjectRecord record = ProjectRecord::fromBuild(project, outcome);
    if (m_recorder)
        m_recorder->add(row, project, outcome);
    if (!annotated)
        return;
    const QList<Annotations::Finding> found = Annotations::findings(record);
    // Gathered whichever format is on, though only the Code Quality report reads them, in finish.
    m_findings += found;
    if (m_github)
        out << Annotations::github(found);
    if (m_msbuild)
        out << Annotations::msbuild(found);
    // Sends the annotations out with their project instead of leaving them in the buffer until a
    // later build ends.
    out.flush();
}

bool BuildReports::finish(const QList<ProjectRow>& rows, const QList<int>& order, QTextStream& err)
{
    bool written = true;
    // Each write is tried by itself: if the Code Quality report fails, the history line is still
    // added, and the result is false either way. Only MareldoError is turned into a message; other
    // exceptions pass through.
    const auto attempt = [&](const QString& what, const std::function<void()>& write) {
        try {
            write();
        } catch (const MareldoError& error) {
            tell(err, CliOutputFiles::cannotWriteText(what, error.description()));
            written = false;
        }
    };
    if (!m_codeQuality.isEmpty())
        attempt(kCodeQuality, [&] { CodeQualityReport::write(m_codeQuality, m_findings); });
    // Uses the rows as they stand after the builds, so finish must be called once the last outcome
    // has been recorded.
    if (m_recorder)
        attempt(kHistory, [&] { RunHistory::append(m_history, m_recorder->finish(rows, order)); });
    return written;
}
