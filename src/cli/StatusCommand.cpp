#include "cli/StatusCommand.h"

#include "analysis/ProjectStatus.h"
#include "cli/AnalysedTargets.h"
#include "cli/CliApplication.h"
#include "cli/CliCommand.h"
#include "cli/CliOutputFiles.h"
#include "cli/CliTargets.h"
#include "cli/CommandArguments.h"
#include "cli/StderrNameReporter.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace {

constexpr qint64 kFlushMs = 100;

struct StatusOptions
{
    bool json = false;
    QString logFile;
    QStringList targets;
    bool cascade = false;
};

std::optional<StatusOptions> parseOptions(const CommandArguments& arguments, QTextStream& err)
{
    if (arguments.operands().isEmpty()) {
        err << "mareldo-cli status: no target given; see mareldo-cli status --help\n";
        return std::nullopt;
    }
    return StatusOptions{arguments.isSet("json"), arguments.value("log"), arguments.operands(),
                         arguments.isSet("cascade")};
}

} // namespace

namespace StatusCommand {

const CliCommand& command()
{
    static const CliCommand status{
        QStringLiteral("status"),
        {QStringLiteral("[--json] [--log FILE] [--cascade] TARGET...")},
        QStringLiteral("Analyse every project of the targets (list files .vbc, project group files "
                       ".vbg or project files .vbp) and print one line per project: status, "
                       "checked, type, name, path, error."),
        {{{QStringLiteral("json")},
          {},
          QStringLiteral("Print one JSON document, the log's lines with it.")},
         {{QStringLiteral("log")},
          QStringLiteral("FILE"),
          QStringLiteral("Write the output log to FILE instead of saida.txt.")},
         {{QStringLiteral("cascade")},
          {},
          QStringLiteral("Also take for stale a project whose dependency is stale or newer.")}},
        &run};
    return status;
}

QString formatLine(const ProjectRow& row)
{
    return QStringList{row.statusKey, row.checked ? QStringLiteral("yes") : QStringLiteral("no"),
                       row.type,      row.name,
                       row.path,      row.error}
        .join(QLatin1Char('\t'));
}

QJsonObject toJson(const ProjectRow& row)
{
    return QJsonObject{
        {QStringLiteral("path"), row.path},        {QStringLiteral("name"), row.name},
        {QStringLiteral("status"), row.statusKey}, {QStringLiteral("checked"), row.checked},
        {QStringLiteral("type"), row.type},        {QStringLiteral("error"), row.error}};
}

int run(const CommandArguments& arguments, QTextStream& out, QTextStream& err)
{
    const std::optional<StatusOptions> options = parseOptions(arguments, err);
    if (!options)
        return CliApplication::UsageOrInput;
    const QString name = QStringLiteral("status");
    const OutputLog chosen = CliOutputFiles::chosenLog(options->logFile);
    const std::optional<QList<CliTarget>> targets = CliOutputFiles::targetsNotWritten(
        options->targets, {{CliOutputFiles::kOutputLog, chosen.path()}}, err, name);
    if (!targets)
        return CliApplication::UsageOrInput;

    QJsonArray projects;
    QElapsedTimer sinceFlush;
    sinceFlush.start();
    const auto analysed = AnalysedTargets::run(chosen, *targets, options->cascade, err, name,
                                               [&](const ProjectRow& row) {
                                                   if (options->json) {
                                                       projects.append(toJson(row));
                                                   } else {
                                                       out << formatLine(row) << '\n';
                                                       // Lines reach a pipe as they come, a few
                                                       // times a second rather than one write each.
                                                       if (sinceFlush.hasExpired(kFlushMs)) {
                                                           out.flush();
                                                           sinceFlush.restart();
                                                       }
                                                   }
                                               });
    out.flush();
    if (!analysed)
        return CliApplication::UsageOrInput;

    if (options->json) {
        const QJsonObject document{
            {QStringLiteral("projects"), projects},
            {QStringLiteral("log"), QJsonArray::fromStringList(analysed->log().lines())}};
        out << QJsonDocument(document).toJson(QJsonDocument::Indented);
    }
    // A project that could not be read is a row like any other, but the run did not see it all.
    return analysed->anyUnreadable() ? CliApplication::Failed : CliApplication::Success;
}

} // namespace StatusCommand
