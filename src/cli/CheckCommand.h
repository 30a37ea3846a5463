#pragma once

#include "analysis/Finding.h"

#include <QJsonArray>
#include <QList>
#include <QString>

struct CliCommand;
class CommandArguments;
struct ProjectRow;
class QTextStream;

// mareldo-cli check: what would stand in the way of building the targets' projects, found
// before any compiler starts; also what build's preflight runs.
namespace CheckCommand {

const CliCommand& command();
int run(const CommandArguments& arguments, QTextStream& out, QTextStream& err);

// The findings of every row, by place, as the machine is now.
QList<QList<Finding>> findingsOf(const QList<ProjectRow>& rows);
// One finding as a line: project, severity, code, file, message, separated by tabs.
QString formatLine(const ProjectRow& row, const Finding& finding);
QJsonArray toJson(const QList<Finding>& findings);

} // namespace CheckCommand
