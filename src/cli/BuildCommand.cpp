#include "cli/BuildCommand.h"

#include "analysis/BuildOrder.h"
#include "analysis/ProjectStatus.h"
#include "builder/BuildErrors.h"
#include "builder/BuildResultRule.h"
#include "builder/CompilerCommand.h"
#include "builder/ProjectBuild.h"
#include "cli/CliApplication.h"
#include "cli/CliOutputFiles.h"
#include "cli/CliTargets.h"
#include "cli/JUnitReport.h"
#include "cli/OrderCommand.h"
#include "cli/StatusCommand.h"
#include "cli/StderrNameReporter.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"
#include "projectlist/ProjectListModel.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <cmath>

namespace {

struct BuildOptions
{
    bool selected = false;
    bool json = false;
    QString junit;
    QString logFile;
    std::chrono::milliseconds timeout = ProjectBuild::kDefaultLimit;
    QStringList targets;
    bool byReferences = false;
    bool cascade = false;
};

std::optional<BuildOptions> parseOptions(const QStringList& arguments, QTextStream& err)
{
    QCommandLineParser parser;
    const QCommandLineOption selected(QStringLiteral("selected"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption junit(QStringLiteral("junit"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption log(QStringLiteral("log"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption timeout(QStringLiteral("timeout"), QString(),
                                     QStringLiteral("SECONDS"));
    const QCommandLineOption order(QStringLiteral("order"), QString(), QStringLiteral("ORDER"));
    const QCommandLineOption cascade(QStringLiteral("cascade"));
    parser.addOptions({selected, json, junit, log, timeout, order, cascade});
    const auto fail = [&err](const QString& why) {
        err << "mareldo-cli build: " << why << '\n';
        return std::nullopt;
    };
    if (!parser.parse(QStringList{QStringLiteral("mareldo-cli build")} + arguments))
        return fail(parser.errorText());
    if (parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("no target given; see mareldo-cli --help"));
    BuildOptions options{parser.isSet(selected),      parser.isSet(json),
                         parser.value(junit),         parser.value(log),
                         ProjectBuild::kDefaultLimit, parser.positionalArguments()};
    options.cascade = parser.isSet(cascade);
    if (options.cascade && !options.selected)
        return fail(QStringLiteral("--cascade goes with --selected"));
    if (parser.isSet(order)) {
        if (parser.value(order) != QLatin1String("list") &&
            parser.value(order) != QLatin1String("references"))
            return fail(QStringLiteral("--order takes list or references"));
        options.byReferences = parser.value(order) == QLatin1String("references");
    }
    if (parser.isSet(timeout)) {
        bool ok = false;
        const double seconds = parser.value(timeout).toDouble(&ok);
        if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds > 1e7)
            return fail(QStringLiteral("--timeout takes a number of seconds above 0"));
        options.timeout = std::chrono::milliseconds(qRound64(seconds * 1000));
    }
    return options;
}

QJsonObject buildJson(const ProjectBuild& builder)
{
    QJsonArray errors;
    for (const BuildError& error : BuildErrors::fl_Le(builder.lastReport())) {
        static const char* const kinds[] = {"compile", "codeGenerator", "load", "other"};
        errors.append(
            QJsonObject{{QStringLiteral("kind"), QString::fromLatin1(kinds[int(error.kind)])},
                        {QStringLiteral("file"), error.file},
                        {QStringLiteral("codeViewLine"), error.codeViewLine},
                        {QStringLiteral("fileLine"), error.fileLine},
                        {QStringLiteral("message"), error.message}});
    }
    return {{QStringLiteral("exitCode"), builder.lastExitCode()},
            {QStringLiteral("errors"), errors}};
}

// The rows in the order the build takes: the list's, or every project after those it references.
// Nothing, with the reason on `err`, when the references leave no order.
std::optional<QList<int>> buildSequence(const ProjectListModel& rows, bool byReferences,
                                        QTextStream& err)
{
    QList<int> sequence;
    if (!byReferences) {
        for (int i = 0; i < rows.count(); ++i)
            sequence.append(i);
        return sequence;
    }
    QStringList paths;
    for (int i = 0; i < rows.count(); ++i)
        paths.append(rows.row(i).tag);
    const BuildOrder graph = BuildOrder::read(paths);
    OrderCommand::reportProblems(graph, err, QStringLiteral("build"));
    return graph.order();
}

} // namespace

namespace BuildCommand {

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const std::optional<BuildOptions> options = parseOptions(arguments, err);
    if (!options)
        return CliApplication::UsageOrInput;

    // A report that cannot be written is known before any build runs.
    if (!options->junit.isEmpty()) {
        if (const QString problem = CliOutputFiles::fl_ProblemaDeEscrita(options->junit);
            !problem.isEmpty()) {
            err << "mareldo-cli build: --junit " << problem << '\n';
            return CliApplication::UsageOrInput;
        }
    }
    const auto held = CliOutputFiles::HeldLog::take(options->logFile, err, QStringLiteral("build"));
    if (!held)
        return CliApplication::UsageOrInput;
    const OutputLog& log = held->log();
    StderrNameReporter reporter(err);
    ProjectListModel rows;
    bool unreadable = false;
    const bool analysed =
        CliTargets::analyse(options->targets, log, reporter, err, QStringLiteral("build"),
                            options->cascade, [&](const ProjectRow& row) {
                                unreadable = unreadable || row.readFailed;
                                rows.sl_AdicionaItem(row);
                            });
    if (!analysed)
        return CliApplication::UsageOrInput;

    const std::optional<QList<int>> sequence = buildSequence(rows, options->byReferences, err);
    if (!sequence)
        return CliApplication::Failed;

    ProjectBuild builder(CompilerCommand::fl_ComandoCompilador(), log);
    builder.setTimeLimit(options->timeout);
    builder.setNameFailureReporter(&reporter);
    QString undecided;
    builder.setUndecidedReporter([&undecided](const QString& why) { undecided = why; });

    QList<JUnitCase> cases;
    QHash<int, QJsonObject> built; // each built row's exit code and errors, by row
    bool allOk = true;
    for (const int i : *sequence) {
        if (options->selected && !rows.row(i).checked)
            continue;
        const QString path = rows.row(i).tag;
        reporter.setProject(path);
        undecided.clear();
        QElapsedTimer timer;
        timer.start();
        QString result;
        QString message;
        try {
            result = builder.run(path);
            if (result.isEmpty())
                message = undecided;
            else if (result == BuildResultRule::Erro)
                message = BuildErrors::fl_Resumo(builder.lastReport());
            if (result == BuildResultRule::Erro && message.isEmpty())
                message = QStringLiteral("Build failed");
        } catch (const MareldoError& error) {
            // A compiler that cannot start or does not end fails this project; the run goes on.
            result = BuildResultRule::Erro;
            message = error.description();
        }
        rows.setStatusKey(i, result);
        rows.setChecked(i, result != BuildResultRule::Ok);
        rows.setErro(i, message);
        allOk = allOk && result == BuildResultRule::Ok;
        const ProjectRow& row = rows.row(i);
        cases.append({row.text.isEmpty() ? path : row.text, path, result, message,
                      builder.lastReport(), timer.elapsed() / 1000.0});
        built.insert(i, buildJson(builder));
        if (!options->json) {
            out << StatusCommand::formatLine(row) << '\n';
            out.flush();
        }
    }

    if (options->json) {
        QJsonArray projects;
        for (const int i : *sequence) {
            QJsonObject project = StatusCommand::toJson(rows.row(i));
            const QJsonObject extra = built.value(i);
            for (auto it = extra.begin(); it != extra.end(); ++it)
                project.insert(it.key(), it.value());
            projects.append(project);
        }
        const QJsonObject document{
            {QStringLiteral("projects"), projects},
            {QStringLiteral("log"), QJsonArray::fromStringList(log.lines())}};
        out << QJsonDocument(document).toJson(QJsonDocument::Indented);
    }
    if (!options->junit.isEmpty()) {
        try {
            JUnitReport::sl_Grava(options->junit, cases);
        } catch (const MareldoError& error) {
            err << "mareldo-cli build: " << error.description() << '\n';
            return CliApplication::UsageOrInput;
        }
    }
    return allOk && !unreadable ? CliApplication::Success : CliApplication::Failed;
}

} // namespace BuildCommand
