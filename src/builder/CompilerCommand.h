#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

// How the VB6 development environment is started: for builds with /make and /out, and for
// interactive work on one project.
struct CompilerCommand
{
    QString program;          // what is started
    QStringList leadingArgs;  // arguments before the project's own (none for vb6.exe itself)
    QString commandText;      // the quoted compiler path as Windows writes it, for display
    bool throughWine = false; // paths are handed over as the Wine prefix's Windows paths
    // Under Wine this program cannot see the compiler's windows: a build then starts
    // mareldo-runner.exe (through Wine when `throughWine`), which starts the compiler, named as
    // `runnerCompiler`, and tells on its standard output of any dialog that stays up. Empty when
    // builds start the compiler directly.
    QString runner;
    QString runnerCompiler;

    // Computed once at start-up: the first vb6.exe that findInstalled() finds, else
    // "%ProgramFiles%\Microsoft Visual Studio\VB98\vb6.exe", where VB6 installs itself. Everywhere
    // MARELDO_VB6 names the compiler instead. Elsewhere than Windows, with `wine` on the PATH and
    // VB6 installed in the Wine prefix, VB6 is started through Wine.
    static CompilerCommand configured();
    // The same, with the compiler the user chose (empty: none) before the look-up; MARELDO_VB6
    // still wins over it.
    static CompilerCommand configured(const QString& chosenPath);

    // The registry keys whose ProductDir names the folder of an installed VB6.
    static QStringList setupKeys();
    // vb6.exe under %ProgramFiles%, else under %ProgramFiles(x86)%, else (on Windows) in the
    // ProductDir of the first of `setupKeys` that holds it; empty when none exists.
    static QString findInstalled(const QStringList& setupKeys);

    // mareldo-runner.exe: MARELDO_RUNNER when set, else beside this program, else in the
    // program's own library folder (../lib/mareldo); empty when there is none.
    static QString findRunner();

    bool hasRunner() const { return !runner.isEmpty(); }
    // What a build starts, and with which arguments: the compiler, or the runner that starts it
    // and ends it when a dialog is still up after `dialogGrace`.
    QString buildProgram() const;
    QStringList buildStartArguments(const QString& project, const QString& logPath,
                                    std::chrono::milliseconds dialogGrace) const;

    // The path as the compiler must be given it.
    QString pathForCompiler(const QString& path) const;
    // The arguments that open one project in the development environment.
    QStringList openArguments(const QString& project) const;

    // The arguments of a build: /make, the project, /out, the log, each one argument whatever
    // characters it holds, so that no path can split or extend the command.
    QStringList buildArguments(const QString& project, const QString& logPath) const;
    // The command line of a build as Windows would show it.
    QString buildCommandText(const QString& project, const QString& logPath) const;
};
