#include "cli/CliOutputFiles.h"

#include "platform/PathLookup.h"

#include <QFileInfo>
#include <QTextStream>

namespace CliOutputFiles {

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

std::unique_ptr<HeldLog> HeldLog::take(const QString& option, QTextStream& err,
                                       const QString& command)
{
    const OutputLog log = option.isEmpty() ? OutputLog::standard() : OutputLog(option);
    if (const QString problem = fl_ProblemaDeEscrita(log.path()); !problem.isEmpty()) {
        err << "mareldo-cli " << command << ": "
            << fl_NaoGrava(QStringLiteral("output log"), problem) << '\n';
        return nullptr;
    }
    std::unique_ptr<HeldLog> held(new HeldLog(log));
    if (held->m_lock.tryLock() == OutputLogLock::Result::Busy) {
        err << "mareldo-cli " << command << ": waiting for another Mareldo using " << log.path()
            << '\n';
        err.flush();
        held->m_lock.lock();
    }
    return held;
}

} // namespace CliOutputFiles
