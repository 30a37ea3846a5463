#include "cli/StatusCommand.h"

#include "analysis/ProjectStatus.h"
#include "cli/CliApplication.h"
#include "cli/CliOutputFiles.h"
#include "cli/CliTargets.h"
#include "cli/StderrNameReporter.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"

#include <QCommandLineParser>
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

std::optional<StatusOptions> parseOptions(const QStringList& arguments, QTextStream& err)
{
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption log(QStringLiteral("log"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption cascade(QStringLiteral("cascade"));
    parser.addOptions({json, log, cascade});
    if (!parser.parse(QStringList{QStringLiteral("mareldo-cli status")} + arguments)) {
        err << "mareldo-cli status: " << parser.errorText() << '\n';
        return std::nullopt;
    }
    if (parser.positionalArguments().isEmpty()) {
        err << "mareldo-cli status: no target given; see mareldo-cli --help\n";
        return std::nullopt;
    }
    return StatusOptions{parser.isSet(json), parser.value(log), parser.positionalArguments(),
                         parser.isSet(cascade)};
}

} // namespace

namespace StatusCommand {

QString formatLine(const ProjectRow& row)
{
    return QStringList{row.statusKey, row.checked ? QStringLiteral("yes") : QStringLiteral("no"),
                       row.tipo,      row.text,
                       row.tag,       row.erro}
        .join(QLatin1Char('\t'));
}

QJsonObject toJson(const ProjectRow& row)
{
    return QJsonObject{
        {QStringLiteral("path"), row.tag},         {QStringLiteral("name"), row.text},
        {QStringLiteral("status"), row.statusKey}, {QStringLiteral("checked"), row.checked},
        {QStringLiteral("type"), row.tipo},        {QStringLiteral("error"), row.erro}};
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const std::optional<StatusOptions> options = parseOptions(arguments, err);
    if (!options)
        return CliApplication::UsageOrInput;

    const auto held =
        CliOutputFiles::HeldLog::take(options->logFile, err, QStringLiteral("status"));
    if (!held)
        return CliApplication::UsageOrInput;
    const OutputLog& log = held->log();
    StderrNameReporter reporter(err);
    bool unreadable = false;
    QJsonArray projects;
    QElapsedTimer sinceFlush;
    sinceFlush.start();
    const bool analysed =
        CliTargets::analyse(options->targets, log, reporter, err, QStringLiteral("status"),
                            options->cascade, [&](const ProjectRow& row) {
                                unreadable = unreadable || row.readFailed;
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
            {QStringLiteral("log"), QJsonArray::fromStringList(log.lines())}};
        out << QJsonDocument(document).toJson(QJsonDocument::Indented);
    }
    // A project that could not be read is a row like any other, but the run did not see it all.
    return unreadable ? CliApplication::Failed : CliApplication::Success;
}

} // namespace StatusCommand
