#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A GitLab CI pipeline that builds the targets level by level, for a dynamic child pipeline: a
// stage for each dependency level, its projects spread over `parallel` jobs where it has more
// than one share, each job's compiled files its artifacts, which GitLab hands to the jobs of the
// later stages. The jobs run a POSIX shell (the runners of Linux beside VB6 under Wine, and
// gitlab-ci-local's shell executor).
namespace GitLabPipeline {

struct Level
{
    int jobs = 1;              // 1, or `parallel` for the level's shares
    QStringList compiledFiles; // relative to the top of the checkout, as artifacts are named
};

struct Settings
{
    QStringList targets;      // as the plan was given them, from the top of the checkout
    QString timings;          // --timings, passed on to each job; empty for none
    bool codeQuality = false; // the build writes a Code Quality report
};

// Why a compiled file's path cannot be an artifact; empty when it can.
QString artifactProblem(const QString& relativePath);

QByteArray yaml(const QList<Level>& levels, const Settings& settings);

} // namespace GitLabPipeline
