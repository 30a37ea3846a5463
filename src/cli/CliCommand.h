#pragma once

#include <QList>
#include <QStringList>

class CommandArguments;
class QTextStream;

// One option of a command: its names without dashes (a one-letter name takes one dash), the name
// of its value (empty for a switch), and one line saying what it does.
struct CliOption
{
    QStringList names;
    QString valueName;
    QString description;
};

// A command of mareldo-cli, told once: its options are parsed from this description, and its own
// help and the program's help are both made from it, so the two cannot tell different things.
struct CliCommand
{
    using Run = int (*)(const CommandArguments& arguments, QTextStream& out, QTextStream& err);

    QString name;
    QStringList synopsis; // what follows the name, a line each as a terminal shows it
    QString summary;      // what it does, one paragraph
    QList<CliOption> options;
    Run run = nullptr;
};
