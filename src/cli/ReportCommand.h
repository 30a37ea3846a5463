#pragma once

struct CliCommand;
class CommandArguments;
class QTextStream;

// mareldo-cli report: a page a person opens in a browser, made from a history of build runs.
namespace ReportCommand {

const CliCommand& command();
int run(const CommandArguments& arguments, QTextStream& out, QTextStream& err);

} // namespace ReportCommand
