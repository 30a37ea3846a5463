#pragma once

#include <QStringList>

class QTextStream;

// mareldo-cli find: the project files under a folder, in the order the folder search finds them.
namespace FindCommand {

int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace FindCommand
