#pragma once

#include <QJsonObject>
#include <QStringList>

struct CliCommand;
class CommandArguments;
struct ProjectRow;
class QTextStream;

// mareldo-cli status: the analysis of opening a list, without the window.
namespace StatusCommand {

const CliCommand& command();
int run(const CommandArguments& arguments, QTextStream& out, QTextStream& err);

// One project as a line: status, checked, type, name, path, error, separated by tabs.
QString formatLine(const ProjectRow& row);
// The same, with the reasons as a last column when `explain` is set.
QString formatLine(const ProjectRow& row, bool explain);
QJsonObject toJson(const ProjectRow& row);

} // namespace StatusCommand
