#pragma once

#include "analysis/ProjectRow.h"
#include "analysis/StatusKey.h"

#include <QString>

class ExactCheck;
class NameFailureReporter;
class OutputLog;

namespace ProjectStatus {

QString notAProjectText();

// Reads the project at `path` with a fresh parser and decides its status. A project file that is
// there but cannot be read as one gives a "nao_verificado" row with the reason, which also goes
// to the output log. With `exact` the exact check decides instead of the sources' times. Throws
// MareldoError only when the output log cannot be written.
ProjectRow classify(const QString& path, const OutputLog& log, NameFailureReporter* reporter,
                    ExactCheck* exact = nullptr);

// The row must be built to be current: it is to be rebuilt, or its compiled file is not there
// (never built, or gone since).
bool isOutOfDate(const ProjectRow& row);

} // namespace ProjectStatus
