#pragma once

#include "projectlist/clsINIParser.h"
#include "projectlist/ProjectListWalk.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ExactCheck;
class OutputLog;
class QTextStream;
class StderrNameReporter;

// What the command line is asked to analyse: list files (".vbc"), project group files (".vbg")
// and project files.
struct CliTarget
{
    QString path;
    bool isList = false;
    bool isGroup = false;
    QStringList groupProjects; // a group's projects, in its order
    // A list's count as stored and as walked; a list whose count is missing or below 1 has none.
    ProjectListWalk::Contagem contagem;
    // A list's reader: its copies share what it read, so the list is read once for the run.
    clsINIParser list;
};

// How the command line analyses: with the cascade of dependencies, with the exact check (and
// the output log's line about a state file it could not use).
struct AnalysisOptions
{
    bool cascade = false;
    ExactCheck* exact = nullptr;
    QString stateLine;
};

namespace CliTargets {

// Checks every target before anything runs. Throws MareldoError with a description naming the
// target when one is not a project or list file, cannot be read, or its count is not a number.
QList<CliTarget> load(const QStringList& paths);

// Loads the targets as load() does. A target that cannot be used is told on `err` in one line,
// and nothing is returned.
std::optional<QList<CliTarget>> read(const QStringList& paths, QTextStream& err,
                                     const QString& command);

// The project paths the targets name, in order, as the lists give them ("ERRO" for a missing
// entry), without reading the projects.
QStringList projectPaths(const QList<CliTarget>& targets);

// Deletes the output log as opening a list does, and classifies every project of the targets in
// order; a project that cannot be read is a row with its reason. A failure of the run itself (a
// target, the output log) is told on `err` in one line ("(Projeto: path)" when a project was
// being read) and gives false. With the cascade the rows come once all are read, a project
// stale when one it depends on is (StaleCascade).
bool analyse(const QList<CliTarget>& targets, const OutputLog& log, StderrNameReporter& reporter,
             QTextStream& err, const QString& command, const AnalysisOptions& how,
             const std::function<void(const ProjectRow&)>& onRow);

} // namespace CliTargets
