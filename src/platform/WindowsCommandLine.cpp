/*
 * Builds one command line out of a list of arguments: each is quoted where it needs it, then all
 * are set one space apart, so the quoting alone keeps a blank inside an argument from splitting
 * it.
 */
#include "platform/WindowsCommandLine.h"

namespace WindowsCommandLine {

QString quoted(const QString& argument)
{
    // An empty argument is not plain: unquoted it would vanish between two spaces, so it becomes a
    // pair of quotes.
    const bool plain =
        !argument.isEmpty() && !argument.contains(QLatin1Char(' ')) &&
        !argument.contains(QLatin1Char('\t')) && !argument.contains(QLatin1Char('\n')) &&
        !argument.contains(QLatin1Char('\v')) && !argument.contains(QLatin1Char('"'));
    if (plain)
        return argument;
    QString text = QStringLiteral("\"");
    qsizetype backslashes = 0;
    // Backslashes are held back until the next character shows how many to write: one before a
    // quote gives 2 * 1 + 1 = 3, before a letter it stays one.
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them.
        const qsizetype count = c == QLatin1Char('"') ? 2 * backslashes + 1 : backslashes;
        text.append(QString(count, QLatin1Char('\\')));
        text.append(c);
        backslashes = 0;
    }
    // The closing quote follows: the backslashes before it are doubled.
    text.append(QString(2 * backslashes, QLatin1Char('\\')));
    text.append(QLatin1Char('"'));
    return text;
}

QString joined(const QStringList& arguments)
{
    QStringList parts;
    parts.reserve(arguments.size());
    for (const QString& argument : arguments)
        parts.append(quoted(argument));
    return parts.join(QLatin1Char(' '));
}

} // namespace WindowsCommandLine
