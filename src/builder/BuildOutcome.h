#pragma once

#include "analysis/OverriddenProject.h"
#include "builder/BuildErrors.h"

#include <QList>
#include <QString>

class ProjectListModel;

// How one project's build ended, whoever ran it: the window, the command line, one compiler or
// several.
struct BuildOutcome
{
    QString result;     // "ok", "erro", or "" when the result could not be decided
    QString failure;    // why, when the report does not say it: the compiler could not run or
                        // failed without saying so, the result could not be decided, or a
                        // dependency failed
    QString report;     // what the compiler and the analysis wrote for this build, as much of
                        // it as is kept
    QString reportFile; // with several compilers, the whole of it until it reaches the output log
    int exitCode = -1;  // -1 when the compiler crashed, was ended or did not run
    double seconds = 0;
    bool built = false;         // false when no compiler was started for it
    QList<BuildError> errors;   // what failed it, each named; empty when it built
    QList<BuildError> warnings; // what a build that stands "ok" still needs known
    // The project's lines a build with changed settings changed in its copy, and the copy when
    // it was kept.
    QList<OverriddenProject::Change> overrides;
    QString keptCopy;

    // Names what the build ended with: `told` (what the run saw itself: a dialog, the limit, a
    // crash) first, then the errors and warnings of the report; a failure that neither names
    // gets one of kind unknown. `projectFolder` is where the report's bare names are looked for.
    void nameFindings(const QString& projectFolder, const QList<BuildError>& told = {});

    // Not built, for this reason: no compiler is started.
    static BuildOutcome notBuilt(const QString& why);
    // Not built because `dependency` failed in the same run.
    static BuildOutcome dependencyFailed(const QString& dependency);
    static QString dependencyFailedText(const QString& dependency);
    // Not built because `dependency` cannot be built against: `why` (see whyUnusable()), or, when
    // empty, it did not build.
    static BuildOutcome dependencyUnusable(const QString& dependency, const QString& why);
    // Whether what references this project may be built against it: it built, and its compiled
    // file was registered when registering it was tried.
    bool usableByDependents() const;
    // Why a build that stands "ok" is not usable by its dependents: its registration failed.
    // Empty otherwise.
    QString whyUnusable() const;

    // The row's error text: for a failed build the failure, else its first error, else that it
    // failed; for a build that stands "ok", its first warning.
    QString message() const;
    // The row after the build: its status is the result, it stays checked unless it built, and
    // its error column says why it did not.
    void applyTo(ProjectListModel& rows, int row) const;
};
