#pragma once

#include "analysis/BuildOrder.h"

#include <QStringList>

class QTextStream;

// mareldo-cli order: the projects of the targets in the order their references call for; and
// mareldo-cli plan: the same projects by dependency level, for build farms.
namespace OrderCommand {

enum class Output { Order, Levels };

int run(const QStringList& arguments, QTextStream& out, QTextStream& err,
        Output output = Output::Order);

// Tells on `err` what keeps the order from being sure: projects that build the same file name,
// projects that wait for one another. True when there was something to tell.
bool reportProblems(const BuildOrder& graph, QTextStream& err, const QString& command);

} // namespace OrderCommand
