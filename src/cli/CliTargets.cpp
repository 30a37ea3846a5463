/*
 * Reads the targets named on the command line and analyses the projects they stand for. load makes
 * a CliTarget of each path, reading a group's projects or a list's contents and count at once;
 * projectPaths and analyse later go through those targets in the order given. Failures travel as
 * MareldoError, and read and analyse each turn one into a line on `err` and an empty or false
 * result.
 */
#include "cli/CliTargets.h"

#include "analysis/ProjectStatus.h"
#include "analysis/StaleCascade.h"
#include "cli/OrderCommand.h"
#include "cli/StderrNameReporter.h"
#include "platform/LookupScope.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"
#include "platform/OutputLogBatch.h"
#include "platform/PathLookup.h"
#include "platform/WinPath.h"
#include "projectlist/clsINIParser.h"
#include "projectlist/ProjectGroupFile.h"
#include "projectlist/ProjectListFile.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// Makes sure the target is named once, keeping the error's number and source. For the target
// a.vbc, "a.vbc: bad header" becomes "could not read a.vbc: bad header", as does a plain "bad
// header".
MareldoError aboutTarget(const QString& target, const MareldoError& error)
{
    // A list's own check names the file already.
    QString reason = error.description();
    if (reason.startsWith(target + QLatin1Char(':')))
        reason = reason.mid(target.size() + 1).trimmed();
    return MareldoError(error.number(), error.source(),
                        QStringLiteral("could not read %1: %2").arg(target, reason));
}

CliTarget loadOne(const QString& path)
{
    const QString extension = WinPath::extension(path).toLower();
    const QString source = QStringLiteral("CliTargets");
    // The kind is tested before the file is looked for, so notes.txt is refused as the wrong kind
    // even when no such file exists.
    if (extension != QLatin1String("vbc") && extension != QLatin1String("vbp") &&
        !ProjectGroupFile::isGroup(path))
        throw MareldoError(
            5, source, QStringLiteral("not a project (.vbp), group (.vbg) or list (.vbc) file"));
    CliTarget target{
        path, extension == QLatin1String("vbc"), ProjectGroupFile::isGroup(path), {}, {}, {}};
    const QString onDisk = PathLookup::locate(path);
    if (onDisk.isEmpty())
        throw MareldoError(ErrorNumber::FileNotFound, source, MareldoError::fileNotFoundText());
    const QFileInfo info(onDisk);
    // A list's own check says what is wrong with anything that is not one.
    if (!target.isList && (info.isDir() || !info.isReadable()))
        throw MareldoError(ErrorNumber::PathFileAccess, source,
                           QStringLiteral("Path/File access error"));
    if (target.isGroup)
        target.groupProjects = ProjectGroupFile::read(path);
    if (target.isList) {
        // checkList has to come first: it fills target.list, from which readCount then takes the
        // stored count. A negative count is raised to 0 before countOf weighs it with the size.
        const qint64 bytes = ProjectListFile::checkList(path, target.list);
        // A list with no count stored has no projects; nothing is written to it here.
        target.contagem = ProjectListWalk::countOf(
            std::max(0, ProjectListFile::readCount(target.list, path)), bytes);
    }
    return target;
}

} // namespace

namespace CliTargets {

QList<CliTarget> load(const QStringList& paths)
{
    // All or nothing: the first target that fails ends the loading and drops those already read. A
    // path given twice gives two targets.
    QList<CliTarget> targets;
    for (const QString& path : paths) {
        try {
            targets.append(loadOne(path));
        } catch (const MareldoError& error) {
            throw aboutTarget(path, error);
        }
    }
    return targets;
}

std::optional<QList<CliTarget>> read(const QStringList& paths, QTextStream& err,
                                     const QString& command)
{
    try {
        return load(paths);
    } catch (const MareldoError& error) {
        err << "mareldo-cli " << command << ": " << error.description() << '\n';
        return std::nullopt;
    }
}

QStringList projectPaths(const QList<CliTarget>& targets)
{
    QStringList paths;
    // The list is looked at once for all its projects.
    const LookupScope scope;
    for (const CliTarget& target : targets) {
        if (target.isGroup) {
            paths += target.groupProjects;
            continue;
        }
        if (!target.isList) {
            paths.append(target.path);
            continue;
        }
        // Asks for contagem.walked entries, the same count analyse walks, so both deal with the
        // same part of the list.
        paths +=
            ProjectListFile::readProjectPaths(target.list, target.contagem.walked, target.path);
    }
    return paths;
}

bool analyse(const QList<CliTarget>& targets, const OutputLog& log, StderrNameReporter& reporter,
             QTextStream& err, const QString& command, const AnalysisOptions& how,
             const std::function<void(const ProjectRow&)>& onRow)
{
    // The cascade needs every row before it can change one, so the analysis first runs through a
    // second call that only collects. That call must have cascade off, or it would call itself
    // without end. If it fails, onRow has been given nothing.
    if (how.cascade) {
        QList<ProjectRow> rows;
        AnalysisOptions each = how;
        each.cascade = false;
        if (!analyse(targets, log, reporter, err, command, each,
                     [&rows](const ProjectRow& row) { rows.append(row); }))
            return false;
        const BuildOrder graph = BuildOrder::fromRows(rows);
        OrderCommand::reportProblems(graph, err, command);
        StaleCascade::apply(rows, graph, how.exact);
        for (const ProjectRow& row : std::as_const(rows))
            onRow(row);
        return true;
    }
    // The project being looked at, for the error line below; still empty when something fails
    // before the first project starts.
    QString current;
    const auto starting = [&](const QString& path) {
        current = path;
        reporter.setProject(path);
    };
    try {
        // One run looks at each file once (see ProjectListWalk::walk).
        const LookupScope scope;
        OutputLogBatch lines(log);
        // The old log goes before the first line is added, so the state line, when there is one,
        // leads the new log, followed by the count warnings of all targets and then the projects.
        // The caller must have made sure the log is none of the targets.
        log.remove();
        if (!how.stateLine.isEmpty())
            log.append(how.stateLine);
        for (const CliTarget& target : targets)
            ProjectListWalk::warnOfCount(target.path, target.contagem, log);
        for (const CliTarget& target : targets) {
            if (!target.isList) {
                // A single project is handled as a group of one.
                for (const QString& project :
                     target.isGroup ? target.groupProjects : QStringList{target.path}) {
                    // Called ahead of classify, so an error thrown there is reported with this
                    // project's path.
                    starting(project);
                    onRow(ProjectStatus::classify(project, log, &reporter, how.exact));
                }
                continue;
            }
            ProjectListWalk::walk(
                target.list, target.path, target.contagem.walked, log, &reporter,
                {starting, [&](int, const ProjectRow& row) { onRow(row); }, {}, {}}, how.exact);
        }
        // Finished inside the try, so a MareldoError from writing the lines would also end as a
        // failed run.
        lines.finish();
    } catch (const MareldoError& error) {
        // Without the cascade, rows found before the error have already reached onRow, so false
        // means the caller's rows may be incomplete.
        err << "mareldo-cli " << command << ": " << error.description();
        if (!current.isEmpty())
            err << " (Projeto: " << current << ')';
        err << '\n';
        return false;
    }
    return true;
}

} // namespace CliTargets
