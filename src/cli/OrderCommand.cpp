#include "cli/OrderCommand.h"

#include "cli/CliApplication.h"
#include "cli/CliTargets.h"
#include "platform/MareldoError.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

QJsonArray groupsJson(const BuildOrder& graph, const QList<QList<int>>& groups)
{
    QJsonArray array;
    for (const QList<int>& group : groups)
        array.append(QJsonArray::fromStringList(graph.paths(group)));
    return array;
}

} // namespace

namespace OrderCommand {

bool reportProblems(const BuildOrder& graph, QTextStream& err, const QString& command)
{
    for (const QList<int>& group : graph.duplicateOutputs()) {
        err << "mareldo-cli " << command << ": " << graph.paths(group).join(QStringLiteral(", "))
            << " build the same file " << graph.project(group.front()).references.compiledName
            << "; references to it are not followed\n";
    }
    for (const QList<int>& cycle : graph.cycles()) {
        err << "mareldo-cli " << command
            << ": a cycle: " << graph.paths(cycle).join(QStringLiteral(", "))
            << " wait for one another\n";
    }
    return !graph.duplicateOutputs().isEmpty() || !graph.cycles().isEmpty();
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"));
    parser.addOption(json);
    if (!parser.parse(QStringList{QStringLiteral("mareldo-cli order")} + arguments)) {
        err << "mareldo-cli order: " << parser.errorText() << '\n';
        return CliApplication::UsageOrInput;
    }
    if (parser.positionalArguments().isEmpty()) {
        err << "mareldo-cli order: no target given; see mareldo-cli --help\n";
        return CliApplication::UsageOrInput;
    }
    QStringList paths;
    try {
        paths = CliTargets::projectPaths(CliTargets::load(parser.positionalArguments()));
    } catch (const MareldoError& error) {
        err << "mareldo-cli order: " << error.description() << '\n';
        return CliApplication::UsageOrInput;
    }

    const BuildOrder graph = BuildOrder::read(paths);
    bool problems = false;
    QJsonArray unread;
    for (int i = 0; i < graph.count(); ++i) {
        const BuildOrder::Project& project = graph.project(i);
        if (project.references.error.isEmpty())
            continue;
        // Its references are unknown: it may belong later than where it stands.
        problems = true;
        err << "mareldo-cli order: " << project.path << ": " << project.references.error << '\n';
        unread.append(QJsonObject{{QStringLiteral("path"), project.path},
                                  {QStringLiteral("error"), project.references.error}});
    }
    problems = reportProblems(graph, err, QStringLiteral("order")) || problems;

    const QList<int> sequence = graph.order().value_or(QList<int>());
    const QList<int> levels = graph.levels().value_or(QList<int>());
    if (parser.isSet(json)) {
        QJsonArray ordered;
        for (const int row : sequence) {
            ordered.append(
                QJsonObject{{QStringLiteral("path"), graph.project(row).path},
                            {QStringLiteral("level"), levels[row]},
                            {QStringLiteral("waitsFor"),
                             QJsonArray::fromStringList(graph.paths(graph.dependencies(row)))}});
        }
        const QJsonObject document{
            {QStringLiteral("order"), ordered},
            {QStringLiteral("cycles"), groupsJson(graph, graph.cycles())},
            {QStringLiteral("duplicates"), groupsJson(graph, graph.duplicateOutputs())},
            {QStringLiteral("unreadable"), unread}};
        out << QJsonDocument(document).toJson(QJsonDocument::Indented);
    } else {
        for (const int row : sequence) {
            out << (QStringList{graph.project(row).path} + graph.paths(graph.dependencies(row)))
                       .join(QLatin1Char('\t'))
                << '\n';
        }
    }
    return problems ? CliApplication::Failed : CliApplication::Success;
}

} // namespace OrderCommand
