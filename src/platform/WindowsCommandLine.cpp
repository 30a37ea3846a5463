/*
 * Fits the quoting template to QString and builds a whole command line from it, one quoted
 * argument at a time.
 */
#include "platform/WindowsCommandLine.h"

#include "platform/WindowsArgument.h"

namespace WindowsCommandLine {

QString quoted(const QString& argument)
{
    const std::u16string_view text(reinterpret_cast<const char16_t*>(argument.utf16()),
                                   static_cast<std::size_t>(argument.size()));
    return QString::fromStdU16String(WindowsArgument::quoted(text));
}

QString joined(const QStringList& arguments)
{
    QStringList parts;
    parts.reserve(arguments.size());
    // An empty argument becomes a pair of quotes, so it keeps its place.
    for (const QString& argument : arguments)
        parts.append(quoted(argument));
    return parts.join(QLatin1Char(' '));
}

} // namespace WindowsCommandLine
