/*
 * Finds the VB6 compiler and builds its command in two forms: an argument list and a single quoted
 * text. A non-empty MARELDO_VB6 wins over the standard folders and is taken without checking that
 * the file exists.
 */
#include "CompilerCommand.h"

#include <QFileInfo>

namespace {

const QString kVb6Tail = QStringLiteral("\\Microsoft Visual Studio\\VB98\\vb6.exe");

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

CompilerCommand CompilerCommand::fl_ComandoCompilador()
{
    CompilerCommand command;
    const QString overridden = qEnvironmentVariable("MARELDO_VB6");
    if (!overridden.isEmpty()) {
        command.program = overridden;
        command.commandText = quoted(overridden);
        return command;
    }
    QString path = qEnvironmentVariable("ProgramFiles") + kVb6Tail;
    const QString x86 = qEnvironmentVariable("ProgramFiles(x86)");
    // The x86 folder is tried only when the first path does not exist. Its own path is not
    // checked, so the command can name a missing program.
    if (!QFileInfo::exists(path) && !x86.isEmpty())
        path = x86 + kVb6Tail;
    command.program = path;
    command.commandText = quoted(path);
    return command;
}

QStringList CompilerCommand::buildArguments(const QString& project, const QString& logPath) const
{
    return leadingArgs +
           QStringList{QStringLiteral("/make"), project, QStringLiteral("/out"), logPath};
}

QString CompilerCommand::buildCommandText(const QString& project, const QString& logPath) const
{
    return commandText + QStringLiteral(" /make ") + quoted(project) + QStringLiteral(" /out ") +
           quoted(logPath);
}
