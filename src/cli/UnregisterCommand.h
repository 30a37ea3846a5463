#pragma once

struct CliCommand;
class CommandArguments;
class QTextStream;

// mareldo-cli unregister: the compiled files of the ActiveX projects of the targets unregistered,
// in the reverse of the build order, so that nothing is left registered against a library
// already gone.
namespace UnregisterCommand {

const CliCommand& command();
int run(const CommandArguments& arguments, QTextStream& out, QTextStream& err);

} // namespace UnregisterCommand
