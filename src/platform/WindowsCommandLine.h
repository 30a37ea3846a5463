#pragma once

#include <QString>
#include <QStringList>

// A Windows program receives one command line text and splits it into arguments itself, by the
// rules of its C runtime (the same as CommandLineToArgvW). These functions write arguments so
// that each one comes back whole, whatever spaces, quotes or backslashes it holds.
namespace WindowsCommandLine {

// One argument: as it is when nothing in it needs quoting, else in double quotes with every
// quote escaped and the backslashes before a quote (or before the closing one) doubled.
QString quoted(const QString& argument);
// The arguments, each quoted, separated by one space.
QString joined(const QStringList& arguments);

} // namespace WindowsCommandLine
