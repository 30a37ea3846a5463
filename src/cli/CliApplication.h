#pragma once

#include <QStringList>

class QTextStream;

// The command line's face: picks the command from the arguments and runs it.
// Exit codes: 0 success, 1 a build that did not end well, 2 bad usage or an unreadable target,
// 3 a check that found an error;
// an interrupted build returns Interrupted, and the program then ends by its interrupt.
namespace CliApplication {

enum ExitCode {
    Success = 0,
    Failed = 1,
    UsageOrInput = 2,
    FoundErrors = 3, // a check found what keeps a project from building on this machine
    Interrupted = 130
};

int run(const QStringList& arguments);
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

QString usage();

} // namespace CliApplication
