/*
 * Settles how the VB6 compiler is started and composes the arguments and display text for builds
 * and for opening a project. configured() fills in a plain value by trying its sources in a fixed
 * order; the other methods only read that value. Two settings shape the results: throughWine turns
 * paths into the prefix's Windows form, and a runner puts another program between this one and the
 * compiler. buildProgram() and buildStartArguments() belong together, since each relies on the
 * other's choice of what comes first.
 */
#include "builder/CompilerCommand.h"

#include "platform/PathLookup.h"
#include "platform/WinePrefix.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <optional>

namespace {

const QString kVb6Tail = QStringLiteral("\\Microsoft Visual Studio\\VB98\\vb6.exe");

// Quotes are for the displayed command line; the argument lists carry their paths without them.
QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

#ifndef Q_OS_WIN
// A Windows program started through `wine`, its builds through the runner when there is one;
// nothing without `wine`.
std::optional<CompilerCommand> startedByWine(const QString& vb6)
{
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (wine.isEmpty())
        return std::nullopt;
    CompilerCommand command;
    command.program = wine;
    command.leadingArgs = {vb6};
    // When the prefix offers no Windows form, the path is used as it came. The runner is itself a
    // Windows program, so it is given the compiler's Windows form, while `wine` gets the path as
    // found.
    const QString windows = WinePrefix::toWindowsPath(vb6);
    command.commandText = quoted(windows.isEmpty() ? vb6 : windows);
    command.throughWine = true;
    command.runner = CompilerCommand::findRunner();
    command.runnerCompiler = windows.isEmpty() ? vb6 : windows;
    return command;
}

// VB6 installed in the Wine prefix, started through `wine`; nothing when either is missing.
std::optional<CompilerCommand> underWine()
{
    for (const char* programFiles : {"Program Files", "Program Files (x86)"}) {
        const QString vb6 = PathLookup::locate(
            WinePrefix::path() + QStringLiteral("/drive_c/") + QString::fromLatin1(programFiles) +
            QStringLiteral("/Microsoft Visual Studio/VB98/VB6.EXE"));
        if (!vb6.isEmpty())
            return startedByWine(vb6);
    }
    return std::nullopt;
}
#endif

} // namespace

QStringList CompilerCommand::setupKeys()
{
    // VB6 is a 32-bit program: a 64-bit system keeps its setup under WOW6432Node.
    const QString tail =
        QStringLiteral("Microsoft\\VisualStudio\\6.0\\Setup\\Microsoft Visual Basic");
    return {QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\") + tail,
            QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\") + tail};
}

// The environment's folders come before the registry. An unset variable is skipped, as the tail
// alone would name a path at the root of the current drive.
QString CompilerCommand::findInstalled(const QStringList& setupKeys)
{
    for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)"}) {
        const QString folder = qEnvironmentVariable(variable);
        if (!folder.isEmpty() && QFileInfo::exists(folder + kVb6Tail))
            return folder + kVb6Tail;
    }
#ifdef Q_OS_WIN
    for (const QString& key : setupKeys) {
        QString folder =
            QSettings(key, QSettings::NativeFormat).value(QStringLiteral("ProductDir")).toString();
        // "C:\VB98\" becomes "C:\VB98" before the file name is added. A missing ProductDir leaves
        // the folder empty, which the test below rejects, for "\vb6.exe" alone would be looked up
        // at the drive's root.
        while (folder.endsWith(QLatin1Char('\\')))
            folder.chop(1);
        const QString vb6 = folder + QStringLiteral("\\vb6.exe");
        if (!folder.isEmpty() && QFileInfo::exists(vb6))
            return vb6;
    }
#else
    Q_UNUSED(setupKeys)
#endif
    return {};
}

CompilerCommand CompilerCommand::configured()
{
    return configured(QString());
}

// The order is MARELDO_VB6, the chosen path, VB6 under Wine (elsewhere than Windows), then an
// installed VB6. A program named by MARELDO_VB6 is started directly, with no Wine and no runner. A
// chosen .exe also ends up started directly when there is no `wine`.
CompilerCommand CompilerCommand::configured(const QString& chosenPath)
{
    CompilerCommand command;
    QString named = qEnvironmentVariable("MARELDO_VB6");
#ifndef Q_OS_WIN
    // A Windows program chosen here runs under Wine, as an installed VB6 does.
    if (named.isEmpty() && chosenPath.endsWith(QLatin1StringView(".exe"), Qt::CaseInsensitive)) {
        if (const std::optional<CompilerCommand> wine = startedByWine(chosenPath))
            return *wine;
    }
#endif
    if (named.isEmpty())
        named = chosenPath;
    if (!named.isEmpty()) {
        command.program = named;
        command.commandText = quoted(named);
        return command;
    }
#ifndef Q_OS_WIN
    if (const std::optional<CompilerCommand> wine = underWine())
        return *wine;
#endif
    QString path = findInstalled(setupKeys());
    // Nowhere to be found: the path the program has always named, for the failure to name.
    if (path.isEmpty())
        path = qEnvironmentVariable("ProgramFiles") + kVb6Tail;
    // Set even when no such file exists, so the result always names a program and the failure
    // shows up when it is started.
    command.program = path;
    command.commandText = quoted(path);
    return command;
}

// A MARELDO_RUNNER that names no existing file gives an empty answer and does not fall back to the
// folders below; builds then start the compiler directly. From a program in /usr/bin, the second
// candidate is /usr/lib/mareldo/mareldo-runner.exe.
QString CompilerCommand::findRunner()
{
    const QString named = qEnvironmentVariable("MARELDO_RUNNER");
    if (!named.isEmpty())
        return QFileInfo::exists(named) ? named : QString();
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString& candidate :
         {here + QStringLiteral("/mareldo-runner.exe"),
          QDir::cleanPath(here + QStringLiteral("/../lib/mareldo/mareldo-runner.exe"))}) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

// Through Wine the program stays `wine`, and buildStartArguments() puts the runner first among its
// arguments.
QString CompilerCommand::buildProgram() const
{
    return hasRunner() && !throughWine ? runner : program;
}

QStringList CompilerCommand::buildStartArguments(const QString& project, const QString& logPath,
                                                 std::chrono::milliseconds dialogGrace) const
{
    if (!hasRunner())
        return buildArguments(project, logPath);
    QStringList arguments;
    if (throughWine)
        arguments.append(runner);
    // The runner's own option comes before "--", the compiler's command after it. A grace of 5000
    // ms is written "5.000". leadingArgs is left out here, because runnerCompiler already names
    // the compiler.
    arguments += {QStringLiteral("--grace"),
                  QString::number(static_cast<double>(dialogGrace.count()) / 1000.0, 'f', 3),
                  QStringLiteral("--"),
                  runnerCompiler,
                  QStringLiteral("/make"),
                  pathForCompiler(project),
                  QStringLiteral("/out"),
                  pathForCompiler(logPath)};
    return arguments;
}

QString CompilerCommand::pathForCompiler(const QString& path) const
{
    if (!throughWine)
        return path;
    const QString windows = WinePrefix::toWindowsPath(path);
    return windows.isEmpty() ? path : windows;
}

QStringList CompilerCommand::buildArguments(const QString& project, const QString& logPath) const
{
    return leadingArgs + QStringList{QStringLiteral("/make"), pathForCompiler(project),
                                     QStringLiteral("/out"), pathForCompiler(logPath)};
}

// Opening a project bypasses the runner even when builds use it, so no dialog grace applies to
// interactive work.
QStringList CompilerCommand::openArguments(const QString& project) const
{
    return leadingArgs + QStringList{pathForCompiler(project)};
}

// Shows the compiler's command alone, such as "C:\VB98\vb6.exe" /make "C:\a.vbp" /out "C:\a.log";
// neither `wine` nor the runner appears in it.
QString CompilerCommand::buildCommandText(const QString& project, const QString& logPath) const
{
    return commandText + QStringLiteral(" /make ") + quoted(pathForCompiler(project)) +
           QStringLiteral(" /out ") + quoted(pathForCompiler(logPath));
}
