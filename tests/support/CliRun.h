#pragma once

#include "cli/CliApplication.h"
#include "EnvironmentGuard.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

// What one run of the command line gave: its exit code and the text of each stream.
struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

// Runs the command line in this process, as `mareldo-cli ARGUMENTS...`.
inline CliRun runCli(const QStringList& arguments)
{
    CliRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.code =
        CliApplication::run(QStringList{QStringLiteral("mareldo-cli")} + arguments, out, err);
    out.flush();
    err.flush();
    return run;
}

// Runs with the stand-in (or another program) as the compiler.
inline CliRun runWithCompiler(const QString& compiler, const QStringList& arguments)
{
    const EnvironmentGuard vb6("MARELDO_VB6");
    vb6.set(compiler);
    return runCli(arguments);
}
