#include "cli/CliOutputFiles.h"

#include "cli/CliTargets.h"
#include "platform/PathLookup.h"
#include "platform/WinPath.h"

#include <QFileInfo>
#include <QHash>
#include <QTextStream>

namespace {

// The file a path leads to as the program finds it: looked up without regard to letter case,
// links followed, made absolute; a new name by its folder so found and the name.
QString fileKey(const QString& path)
{
    const QString target = PathLookup::writeTarget(path);
    if (target.isEmpty())
        return WinPath::sameFileKey(path); // a drive no prefix maps: only its text is known
    const QFileInfo info(target);
    QString key = info.canonicalFilePath();
    if (key.isEmpty()) {
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        key =
            (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
    }
#ifdef Q_OS_WIN
    key = key.toCaseFolded(); // the system finds one file whatever the letter case
#endif
    return key;
}

} // namespace

namespace CliOutputFiles {

OutputLog chosenLog(const QString& option)
{
    return option.isEmpty() ? OutputLog::standard() : OutputLog(option);
}

QString sameFileProblem(const QList<WrittenFile>& written, const QList<CliTarget>& targets)
{
    // Every file the run reads, by the file it leads to; the first path to reach one names it.
    QHash<QString, QString> read;
    const auto note = [&read](const QString& path, const QString& described) {
        const QString key = fileKey(path);
        if (!read.contains(key))
            read.insert(key, described);
    };
    for (const CliTarget& target : targets) {
        note(target.path, QStringLiteral("the target %1").arg(target.path));
        if (!target.isList && !target.isGroup)
            continue;
        for (const QString& project : CliTargets::projectPaths({target}))
            note(project, QStringLiteral("the project %1 of %2").arg(project, target.path));
    }
    QHash<QString, QString> writtenBefore;
    for (const WrittenFile& file : written) {
        const QString key = fileKey(file.path);
        const QString described = QStringLiteral("the %1 %2").arg(file.what, file.path);
        const QString other = writtenBefore.value(key, read.value(key));
        if (!other.isEmpty())
            return QStringLiteral("%1 and %2 are the same file").arg(described, other);
        writtenBefore.insert(key, described);
    }
    return QString();
}

QString fl_ProblemaDeEscrita(const QString& path)
{
    const QString target = PathLookup::writeTarget(path);
    if (target.isEmpty())
        return path + QStringLiteral(": the drive is not mapped");
    const QFileInfo info(target);
    const bool there = info.exists() || info.isSymLink();
    if (there && !info.isFile())
        return path + QStringLiteral(": not a regular file");
    if (there && !info.isWritable())
        return path + QStringLiteral(": the file is read-only");
    // The log is deleted and made anew, the report replaced through a new file beside it: both
    // write in the folder.
    const QString folder = info.absolutePath();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir())
        return path + QStringLiteral(": the folder %1 does not exist").arg(folder);
    if (!folderInfo.isWritable())
        return path + QStringLiteral(": the folder %1 cannot be written").arg(folder);
    return QString();
}

QString fl_NaoGrava(const QString& what, const QString& problem)
{
    return QStringLiteral("could not write the %1 to %2").arg(what, problem);
}

std::unique_ptr<HeldLog> HeldLog::take(const OutputLog& log, QTextStream& err,
                                       const QString& command)
{
    if (const QString problem = fl_ProblemaDeEscrita(log.path()); !problem.isEmpty()) {
        err << "mareldo-cli " << command << ": " << fl_NaoGrava(kOutputLog, problem) << '\n';
        return nullptr;
    }
    std::unique_ptr<HeldLog> held(new HeldLog(log));
    OutputLogLock& lock = held->m_lock;
    OutputLogLock::Result result = lock.tryLock();
    if (result == OutputLogLock::Result::Busy) {
        err << "mareldo-cli " << command << ": waiting for another Mareldo using " << log.path()
            << '\n';
        err.flush();
        result = lock.lock();
    }
    if (!lock.takenOver().isEmpty())
        err << "mareldo-cli " << command << ": " << lock.takenOver() << '\n';
    if (result == OutputLogLock::Result::CannotTakeOver) {
        err << "mareldo-cli " << command << ": " << lock.problem() << '\n';
        return nullptr;
    }
    return held;
}

} // namespace CliOutputFiles
