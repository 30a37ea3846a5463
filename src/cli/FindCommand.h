#pragma once

#include <QStringList>

struct CliCommand;
class CommandArguments;
class QTextStream;

// mareldo-cli find: the project files under a folder, in the order the folder search finds them.
namespace FindCommand {

const CliCommand& command();
int run(const CommandArguments& arguments, QTextStream& out, QTextStream& err);

} // namespace FindCommand
