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
    if (info.exists() || info.isSymLink())
        return info.isFile() ? QString() : path + QStringLiteral(": not a regular file");
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        return path + QStringLiteral(": the folder %1 does not exist").arg(folder);
    return QString();
}

std::unique_ptr<HeldLog> HeldLog::take(const QString& option, QTextStream& err,
                                       const QString& command)
{
    const OutputLog log = option.isEmpty() ? OutputLog::standard() : OutputLog(option);
    if (const QString problem = fl_ProblemaDeEscrita(log.path()); !problem.isEmpty()) {
        err << "mareldo-cli " << command << ": output log " << problem << '\n';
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
