#include "platform/ProcessStart.h"

#include "platform/WindowsCommandLine.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace ProcessStart {

void setArguments(QProcess& process, const QStringList& arguments)
{
#ifdef Q_OS_WIN
    // The command line is written here, by the rules the started program's C runtime reads it
    // with, so that those rules are this program's own and tested against the system's reader.
    process.setArguments({});
    process.setNativeArguments(WindowsCommandLine::joined(arguments));
#else
    process.setArguments(arguments);
#endif
}

bool startDetachedWithFocus(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    setArguments(process, arguments);
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* start) {
        start->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        start->startupInfo->wShowWindow = SW_SHOWNORMAL;
    });
#endif
    return process.startDetached();
}

} // namespace ProcessStart
