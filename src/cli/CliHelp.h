#pragma once

#include <QList>
#include <QString>

struct CliCommand;
struct CliOption;

// The help texts, made from the commands' descriptions.
namespace CliHelp {

// -h, --help: every command takes it.
const CliOption& helpOption();

// A command's own help: its synopsis, what it does, and each option on a line.
QString command(const CliCommand& command);

// The program's list of commands: each one's synopsis and what it does.
QString overview(const QList<const CliCommand*>& commands);

// Text in lines that fit a terminal.
QString paragraph(const QString& text);

// Options, one line each: the names and value, then what the option does.
QString options(const QList<CliOption>& options);

} // namespace CliHelp
