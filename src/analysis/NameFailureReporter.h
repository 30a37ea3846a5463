#pragma once

#include <QString>

// Where a name that cannot be resolved while reading a project is told to the user, one report
// per name. The window shows a message box; the command line writes a line to standard error.
class NameFailureReporter
{
public:
    virtual ~NameFailureReporter() = default;
    virtual void nameResolutionFailed(const QString& description) = 0;
};
