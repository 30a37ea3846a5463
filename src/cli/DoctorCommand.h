#pragma once

struct CliCommand;
class CommandArguments;
class QTextStream;

// mareldo-cli doctor: the build machine checked, a line per finding: ok, warning or error, what it
// is about, and what was found or what to do.
namespace DoctorCommand {

const CliCommand& command();
int run(const CommandArguments& arguments, QTextStream& out, QTextStream& err);

} // namespace DoctorCommand
