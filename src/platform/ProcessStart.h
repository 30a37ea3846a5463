#pragma once

#include <QString>
#include <QStringList>

class QProcess;

// Starting outside programs without a shell: each argument reaches the program whole. On Windows
// the command line is written by the Windows quoting rules and the program's first window is
// shown as asked.
namespace ProcessStart {

// Hands `arguments` to `process` so that the started program reads each one back unchanged.
void setArguments(QProcess& process, const QStringList& arguments);

// Starts the program for the user to work in: its window shown normal and given the focus. Nobody
// waits for it. False when it could not be started.
bool startDetachedWithFocus(const QString& program, const QStringList& arguments);

} // namespace ProcessStart
