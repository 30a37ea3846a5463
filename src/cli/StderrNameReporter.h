#pragma once

#include "analysis/NameFailureReporter.h"

class QTextStream;

// Tells name-resolution failures on standard error, naming the project being read.
class StderrNameReporter : public NameFailureReporter
{
public:
    explicit StderrNameReporter(QTextStream& err) : m_err(err) {}

    void setProject(const QString& project) { m_project = project; }
    void nameResolutionFailed(const QString& description) override;

private:
    QTextStream& m_err;
    QString m_project;
};
