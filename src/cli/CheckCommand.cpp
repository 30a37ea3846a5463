/*
 * Analyses the targets' projects, looks for what would stand in the way of building them, and
 * prints the findings as tab-separated lines or as one JSON document. run first collects a row for
 * each project, then gives all the rows to findingsOf at once and pairs the two lists by place
 * when printing. Findings go to `out` and trouble with the run itself to `err`, so the output can
 * be read by another program.
 */
#include "cli/CheckCommand.h"

#include "analysis/PreflightCheck.h"
#include "analysis/ProjectRow.h"
#include "cli/AnalysedTargets.h"
#include "cli/CliApplication.h"
#include "cli/CliCommand.h"
#include "cli/CliOutputFiles.h"
#include "cli/CliTargets.h"
#include "cli/CommandArguments.h"
#include "platform/OutputLog.h"
#include "platform/TypeLibRegistry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace CheckCommand {

const CliCommand& command()
{
    // Built at the first call and kept to the program's end, so the address CliApplication keeps
    // in its command table stays valid.
    static const CliCommand check{
        QStringLiteral("check"),
        {QStringLiteral("[--json] TARGET...")},
        QStringLiteral(
            "Analyse as status does, then look for what would stand in the way of building each "
            "project, before any compiler starts: libraries that do not resolve, binary "
            "compatibility, a compiled file read-only or held by another program, the project "
            "open in the development environment, sources without CRLF line ends or not in the "
            "ANSI code page, ProgIDs over 39 characters, projects sharing one Name. One line per "
            "finding: project, severity, code, file, message. Exit code 3 when an error is "
            "found; warnings alone leave it 0."),
        {{{QStringLiteral("json")},
          {},
          QStringLiteral("Print one JSON document instead of lines.")}},
        &run};
    return check;
}

QList<QList<Finding>> findingsOf(const QList<ProjectRow>& rows)
{
    // The rows go in together, since a finding such as two projects sharing one Name cannot be
    // seen from a single row.
    return PreflightCheck(TypeLibRegistry::system()).check(rows);
}

QString formatLine(const ProjectRow& row, const Finding& finding)
{
    // An empty file still takes its place between two tabs, so the message stays the fifth column.
    return QStringList{row.path, finding.severityName(), finding.code, finding.file,
                       finding.message}
        .join(QLatin1Char('\t'));
}

QJsonArray toJson(const QList<Finding>& findings)
{
    QJsonArray array;
    for (const Finding& finding : findings) {
        array.append(QJsonObject{{QStringLiteral("severity"), finding.severityName()},
                                 {QStringLiteral("code"), finding.code},
                                 {QStringLiteral("file"), finding.file},
                                 {QStringLiteral("message"), finding.message}});
    }
    return array;
}

int run(const CommandArguments& arguments, QTextStream& out, QTextStream& err)
{
    const QString name = QStringLiteral("check");
    if (arguments.operands().isEmpty()) {
        err << "mareldo-cli check: no target given; see mareldo-cli check --help\n";
        return CliApplication::UsageOrInput;
    }
    const OutputLog chosen = CliOutputFiles::chosenLog(QString());
    // Settled before the analysis, because CliTargets::analyse deletes the log: a target that is
    // also the log would be lost.
    const std::optional<QList<CliTarget>> targets = CliOutputFiles::targetsNotWritten(
        arguments.operands(), {{CliOutputFiles::kOutputLog, chosen.path()}}, err, name);
    if (!targets)
        return CliApplication::UsageOrInput;
    QList<ProjectRow> rows;
    const auto analysed = AnalysedTargets::run(
        chosen, *targets, {}, err, name, [&rows](const ProjectRow& row) { rows.append(row); });
    if (!analysed)
        return CliApplication::UsageOrInput;

    // findings[i] is read below as belonging to rows[i], so both lists must keep the same order
    // and length.
    const QList<QList<Finding>> findings = findingsOf(rows);
    bool anyError = false;
    QJsonArray projects;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Gathered ahead of the branch, so the exit code is the same with and without --json.
        anyError = anyError || Findings::anyError(findings[i]);
        if (arguments.isSet("json")) {
            // A project with no findings still gets an entry here, with an empty array; as text it
            // prints nothing.
            projects.append(QJsonObject{{QStringLiteral("path"), rows[i].path},
                                        {QStringLiteral("name"), rows[i].name},
                                        {QStringLiteral("findings"), toJson(findings[i])}});
            continue;
        }
        for (const Finding& finding : findings[i])
            out << formatLine(rows[i], finding) << '\n';
    }
    if (arguments.isSet("json"))
        out << QJsonDocument(QJsonObject{{QStringLiteral("projects"), projects}})
                   .toJson(QJsonDocument::Indented);
    // Findings come before unreadable projects: a run with both an error finding and an unreadable
    // project ends with 3, not 1.
    if (anyError)
        return CliApplication::FoundErrors;
    return analysed->anyUnreadable() ? CliApplication::Failed : CliApplication::Success;
}

} // namespace CheckCommand
