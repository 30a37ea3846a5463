#pragma once

#include "analysis/BuildOrder.h"

#include <QStringList>

struct CliCommand;
class CommandArguments;
class QTextStream;

// mareldo-cli order: the projects of the targets in the order their references call for; and
// mareldo-cli plan: the same projects by dependency level, for build farms.
namespace OrderCommand {

enum class Output { Order, Levels };

const CliCommand& orderCommand();
const CliCommand& planCommand();

int run(const CommandArguments& arguments, QTextStream& out, QTextStream& err, Output output);

// Tells on `err` what keeps the order from being sure: projects that build the same file name,
// projects that wait for one another. True when there was something to tell.
bool reportProblems(const BuildOrder& graph, QTextStream& err, const QString& command);

} // namespace OrderCommand
