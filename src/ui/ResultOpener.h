#pragma once

#include "builder/ResultListing.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What a double-click in the result window opens: a source in the system's editor for its type,
// or a project in the development environment as the row's open command does.
class ResultOpener
{
public:
    virtual ~ResultOpener() = default;
    virtual void openSource(const QString& file) = 0;
    virtual void openProject(const QString& project) = 0;
};

// What the result window shows beside the log of the last batch: its errors, the projects a log
// line may name, who opens what a line names (none: nothing opens), and what makes and opens the
// page of the history (none when no history is kept).
struct ResultDetails
{
    QList<ProjectError> errors;
    QStringList projects;
    ResultOpener* opener = nullptr;
    std::function<void()> openReport{};
};
