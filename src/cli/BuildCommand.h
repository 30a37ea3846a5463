#pragma once

#include <QStringList>

class QTextStream;

// mareldo-cli build: the analysis of status, then a build of every project (or of those the
// analysis checked) through the same single-project build as the window's.
namespace BuildCommand {

int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace BuildCommand
