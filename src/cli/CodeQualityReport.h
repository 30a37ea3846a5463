#pragma once

#include "cli/Annotations.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A GitLab Code Quality report: a JSON array of issues, one for each first error and warning,
// that a merge request shows on the lines they point at.
namespace CodeQualityReport {

// The same finding has the same fingerprint in every run, wherever the working folder is: it is
// made of the project, the kind, the relative path and the message, not of the line, which
// moves as lines are added above it.
QString fingerprint(const Annotations::Finding& finding);

QByteArray toJson(const QList<Annotations::Finding>& findings);
// Throws MareldoError when the file cannot be written.
void write(const QString& path, const QList<Annotations::Finding>& findings);

} // namespace CodeQualityReport
