#pragma once

#include <QStringList>

struct CliCommand;
class CommandArguments;
class QTextStream;

// mareldo-cli build: the analysis of status, then a build of every project (or of those the
// analysis checked) through the same single-project build as the window's.
namespace BuildCommand {

const CliCommand& command();
int run(const CommandArguments& arguments, QTextStream& out, QTextStream& err);

} // namespace BuildCommand
