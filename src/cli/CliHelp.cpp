/*
 * Builds the help texts as plain strings from the command descriptions and prints nothing itself.
 * Synopses are indented under the command's name, paragraphs are wrapped at blanks, and options
 * are set in two columns. A command's help and the program's list share these helpers, so a change
 * to one of them shows in both.
 */
#include "cli/CliHelp.h"

#include "cli/CliCommand.h"

#include <algorithm>

namespace {

// Help lines end before this column, for an 80-column terminal.
constexpr qsizetype kWidth = 80;

// Names {"o", "out"} with the value name FILE give "-o, --out FILE".
QString spelled(const CliOption& option)
{
    QStringList names;
    for (const QString& name : option.names)
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName.isEmpty())
        text += QLatin1Char(' ') + option.valueName;
    return text;
}

// The paragraph's words in lines that start after `indent` blanks and end before kWidth.
QString wrapped(const QString& paragraph, qsizetype indent)
{
    QString text;
    QString line;
    const auto endLine = [&] {
        text += QString(indent, QLatin1Char(' ')) + line + QLatin1Char('\n');
        line.clear();
    };
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the blank before the word. With indent 6 and a line of 68, a word of 4 makes 79
        // and stays, one of 5 makes 80 and starts a new line. A word too long for any line stands
        // alone, uncut.
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() >= kWidth)
            endLine();
        if (!line.isEmpty())
            line += QLatin1Char(' ');
        line += word;
    }
    if (!line.isEmpty())
        endLine();
    return text;
}

// The command's name after `lead`, then its synopsis, later lines under the first one's.
QString synopsis(const CliCommand& command, const QString& lead)
{
    // Later lines get as many blanks as this has characters: lead "  " and name "build" make 8. A
    // command without synopsis lines gives empty text, its name included.
    const QString first = lead + command.name + QLatin1Char(' ');
    QString text;
    for (qsizetype i = 0; i < command.synopsis.size(); ++i) {
        text += (i == 0 ? first : QString(first.size(), QLatin1Char(' '))) + command.synopsis[i] +
                QLatin1Char('\n');
    }
    return text;
}

} // namespace

namespace CliHelp {

const CliOption& helpOption()
{
    static const CliOption option{
        {QStringLiteral("h"), QStringLiteral("help")}, {}, QStringLiteral("Show this help.")};
    return option;
}

QString command(const CliCommand& command)
{
    return synopsis(command, QStringLiteral("mareldo-cli ")) + QLatin1Char('\n') +
           wrapped(command.summary, 0) + QStringLiteral("\nOptions:\n") +
           options(command.options + QList<CliOption>{helpOption()});
}

QString overview(const QList<const CliCommand*>& commands)
{
    QString text;
    for (const CliCommand* command : commands)
        text += synopsis(*command, QStringLiteral("  ")) + wrapped(command->summary, 6);
    return text;
}

QString paragraph(const QString& text)
{
    return wrapped(text, 0);
}

QString options(const QList<CliOption>& options)
{
    // The widest spelling must be known before the first line is made, so the options are gone
    // through twice. Descriptions are not wrapped here; a long one runs past kWidth.
    qsizetype width = 0;
    for (const CliOption& option : options)
        width = std::max(width, spelled(option).size());
    QString text;
    for (const CliOption& option : options) {
        text += QStringLiteral("  ") + spelled(option).leftJustified(width) + QStringLiteral("  ") +
                option.description + QLatin1Char('\n');
    }
    return text;
}

} // namespace CliHelp
