/*
 * Turns command line paths into checked targets, then walks them project by project and classifies
 * each one. The analyse function drives the run: load checks the paths, the log is emptied,
 * lowered counts are logged, and forEachProject passes on each project path, whose classification
 * goes to the caller's row function. A MareldoError at any of these steps ends the run with one
 * line on the error stream and a false result.
 */
#include "CliTargets.h"

#include "clsINIParser.h"
#include "MareldoError.h"
#include "OutputLog.h"
#include "ProjectListFile.h"
#include "ProjectStatus.h"
#include "StderrNameReporter.h"
#include "WinPath.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// Puts the target's name before the description and keeps the error's number and source. A
// description that already begins with "a.vbc:" comes back unchanged, so the name is not printed
// twice.
MareldoError aboutTarget(const QString& target, const MareldoError& error)
{
    // A list's own check names the file already.
    if (error.description().startsWith(target + QLatin1Char(':')))
        return error;
    return MareldoError(error.number(), error.source(),
                        target + QStringLiteral(": ") + error.description());
}

CliTarget loadOne(const QString& path)
{
    const QString extension = WinPath::extension(path).toLower();
    const QString source = QStringLiteral("CliTargets");
    if (extension != QLatin1String("vbc") && extension != QLatin1String("vbp"))
        throw MareldoError(5, source, QStringLiteral("not a project (.vbp) or list (.vbc) file"));
    CliTarget target{path, extension == QLatin1String("vbc"), 0, 0};
    const QString onDisk = WinPath::locate(path);
    if (onDisk.isEmpty())
        throw MareldoError(53, source, MareldoError::fileNotFoundText());
    const QFileInfo info(onDisk);
    if (info.isDir() || !info.isReadable())
        throw MareldoError(75, source, QStringLiteral("Path/File access error"));
    if (target.isList) {
        const qint64 bytes = ProjectListFile::fl_VerificaLista(path);
        clsINIParser ini;
        // A list with no count stored has no projects; nothing is written to it here.
        target.storedCount = std::max(0, ProjectListFile::readCount(ini, path));
        // The usable count can be lower than the stored one; both are kept so that analyse can
        // tell of the difference.
        target.count = ProjectListFile::fl_ContagemPossivel(target.storedCount, bytes);
    }
    return target;
}

} // namespace

namespace CliTargets {

QList<CliTarget> load(const QStringList& paths)
{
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

void forEachProject(const QList<CliTarget>& targets,
                    const std::function<void(const QString&)>& visit)
{
    clsINIParser ini;
    for (const CliTarget& target : targets) {
        if (!target.isList) {
            visit(target.path);
            continue;
        }
        // Entries are numbered from 1, so a count of 0 visits nothing.
        for (int i = 1; i <= target.count; ++i)
            visit(ProjectListFile::readProjectPath(ini, i, target.path));
    }
}

bool analyse(const QStringList& paths, const OutputLog& log, StderrNameReporter& reporter,
             QTextStream& err, const QString& command,
             const std::function<void(const ProjectRowFields&)>& onRow)
{
    // Empty until the first project's turn, so a failure in load or in the log names no project.
    QString current;
    try {
        const QList<CliTarget> targets = load(paths);
        // Comes after load, so a rejected path leaves the earlier log in place, and before the
        // count warnings, which it would otherwise wipe out.
        log.remove();
        for (const CliTarget& target : targets) {
            if (target.count < target.storedCount)
                log.append(ProjectListFile::fl_AvisoContagem(target.path, target.storedCount,
                                                             target.count));
        }
        forEachProject(targets, [&](const QString& path) {
            current = path;
            reporter.setProject(path);
            onRow(ProjectStatus::classify(path, log, &reporter));
        });
    } catch (const MareldoError& error) {
        err << "mareldo-cli " << command << ": " << error.description();
        if (!current.isEmpty())
            err << " (Projeto: " << current << ')';
        err << '\n';
        return false;
    }
    return true;
}

} // namespace CliTargets
