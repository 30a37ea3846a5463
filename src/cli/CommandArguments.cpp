/*
 * Feeds a command's option list to Qt's command line parser and answers lookups by option name,
 * which mean something only after parse() has run.
 */
#include "cli/CommandArguments.h"

#include "cli/CliCommand.h"
#include "cli/CliHelp.h"

CommandArguments::CommandArguments(const CliCommand& command)
    : m_program(QStringLiteral("mareldo-cli ") + command.name)
{
    for (const CliOption& option : command.options + QList<CliOption>{CliHelp::helpOption()})
        m_parser.addOption(QCommandLineOption(option.names, option.description, option.valueName));
}

bool CommandArguments::parse(const QStringList& arguments)
{
    // QCommandLineParser takes the first entry for the program's name and skips it: without
    // m_program in front, the first real argument would be lost.
    return m_parser.parse(QStringList{m_program} + arguments);
}

bool CommandArguments::helpAsked() const
{
    // Asking by one name is enough, since the parser treats an option's names as aliases.
    return m_parser.isSet(CliHelp::helpOption().names.constLast());
}

bool CommandArguments::isSet(const char* option) const
{
    return m_parser.isSet(QString::fromLatin1(option));
}

QString CommandArguments::value(const char* option) const
{
    return m_parser.value(QString::fromLatin1(option));
}

QStringList CommandArguments::values(const char* option) const
{
    return m_parser.values(QString::fromLatin1(option));
}
