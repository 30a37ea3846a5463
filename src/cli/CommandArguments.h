#pragma once

#include <QCommandLineParser>
#include <QStringList>

struct CliCommand;

// A command's arguments read against the options its description lists, and -h or --help,
// which every command takes.
class CommandArguments
{
public:
    explicit CommandArguments(const CliCommand& command);

    // False when an option is unknown or lacks its value; errorText() then says which.
    bool parse(const QStringList& arguments);
    QString errorText() const { return m_parser.errorText(); }

    bool helpAsked() const;
    bool isSet(const char* option) const;
    QString value(const char* option) const;
    // Every value of an option given more than once, in order.
    QStringList values(const char* option) const;
    // What is not an option: the targets, or the folder.
    QStringList operands() const { return m_parser.positionalArguments(); }

private:
    QCommandLineParser m_parser;
    QString m_program;
};
