#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct BuildError;
struct BuildOutcome;
struct ProjectRow;

// One error or warning of a project as a run's record keeps it.
struct ErrorRecord
{
    QString kind;
    QString file;    // as the compiler's report names it; empty when it names none
    QString path;    // that file on this machine, made absolute; empty when it names none
    int line = -1;   // the file's own line, from 1; -1 when unknown
    QString message; // the error's message alone

    bool isEmpty() const { return kind.isEmpty() && message.isEmpty(); }
};

// One project of a run: how its build ended, or why it was not built.
struct ProjectRecord
{
    QString project; // the project file's path as the list or the target names it
    QString name;    // the project file's name; empty when there is no file
    // "ok", "erro", "undecided" for a build; the analysis' status key for a project not built,
    // "skipped" for one not built that shows an earlier run's result.
    QString status;
    bool built = false;  // a compiler ran for it
    double duration = 0; // seconds; 0 when no compiler ran
    QString kind;        // the first error's kind; "not-built" for a failure no compiler had
    ErrorRecord firstError;
    QList<ErrorRecord> warnings;
    QString report; // its part of the compiler's report, at most kReportLimit characters

    static constexpr qsizetype kReportLimit = qsizetype(64) * 1024;

    bool failed() const;
    // The project as the analysis left it, not built.
    static ProjectRecord notBuilt(const ProjectRow& row);
    // The project after `outcome` was applied to its row.
    static ProjectRecord fromBuild(const ProjectRow& row, const BuildOutcome& outcome);
};

// One run of builds: when it began, how it was asked for, and each project of it in the run's
// order. A history file holds one per line, as JSON.
struct RunRecord
{
    QDateTime time; // when the run began, UTC
    double duration = 0;
    QJsonObject settings;
    QList<ProjectRecord> projects;

    QJsonObject toJson() const;
    // Nothing when the object is no run (no time, or no list of projects).
    static std::optional<RunRecord> fromJson(const QJsonObject& json);
};
