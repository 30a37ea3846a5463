/*
 * Settles which files a run may write before it does its work: it chooses the log, refuses a
 * written file that is also read, tests whether a path can be written, and takes the log's lock.
 * targetsNotWritten reads the targets and passes them through sameFileProblem, while HeldLog::take
 * asks writeProblem before it locks. The checks return their problem as text, empty when there is
 * none, and the functions given `err` print it as one line.
 */
#include "cli/CliOutputFiles.h"

#include "cli/CliTargets.h"
#include "cli/FileIdentity.h"
#include "platform/LookupScope.h"
#include "platform/PathLookup.h"

#include <QFileInfo>
#include <QTextStream>

namespace CliOutputFiles {

OutputLog chosenLog(const QString& option)
{
    return option.isEmpty() ? OutputLog::standard() : OutputLog(option);
}

QString sameFileProblem(const QList<WrittenFile>& written, const QList<CliTarget>& targets)
{
    // Each file is looked at once, the written ones included, however many projects there are.
    const LookupScope scope;
    const auto sameFile = [](const QString& one, const QString& other) {
        // Both places are filled in one step, so a path that itself holds "%2" stays as it is.
        return QStringLiteral("%1 and %2 are the same file").arg(one, other);
    };
    QList<std::pair<FileIdentity, QString>> writtenFiles;
    // What the first written file that is `file` is called; empty when none is.
    const auto writtenAs = [&writtenFiles](const FileIdentity& file) {
        for (const auto& [identity, described] : std::as_const(writtenFiles)) {
            if (identity.isSameFile(file))
                return described;
        }
        return QString();
    };
    // Each file is compared with those before it and only then added, so it never meets itself.
    // With log and report both given as out.txt, the log is added first and the report then gives
    // "the JUnit report out.txt and the output log out.txt are the same file".
    for (const WrittenFile& file : written) {
        const FileIdentity identity(file.path);
        const QString described = QStringLiteral("the %1 %2").arg(file.what, file.path);
        if (const QString other = writtenAs(identity); !other.isEmpty())
            return sameFile(described, other);
        writtenFiles.append({identity, described});
    }
    const auto clash = [&](const QString& path, const QString& described) {
        const QString other = writtenAs(FileIdentity(path));
        return other.isEmpty() ? QString() : sameFile(other, described);
    };
    for (const CliTarget& target : targets) {
        if (QString problem = clash(target.path, QStringLiteral("the target %1").arg(target.path));
            !problem.isEmpty())
            return problem;
        // A plain project has no further files to compare here: its own path was tested just
        // above.
        if (!target.isList && !target.isGroup)
            continue;
        // One target is asked at a time, so the message can name the list or group the project
        // came from.
        for (const QString& project : CliTargets::projectPaths({target})) {
            if (QString problem = clash(
                    project, QStringLiteral("the project %1 of %2").arg(project, target.path));
                !problem.isEmpty())
                return problem;
        }
    }
    return QString();
}

std::optional<QList<CliTarget>> targetsNotWritten(const QStringList& operands,
                                                  const QList<WrittenFile>& written,
                                                  QTextStream& err, const QString& command)
{
    std::optional<QList<CliTarget>> targets = CliTargets::read(operands, err, command);
    if (!targets)
        return std::nullopt;
    if (const QString problem = sameFileProblem(written, *targets); !problem.isEmpty()) {
        err << "mareldo-cli " << command << ": " << problem << '\n';
        return std::nullopt;
    }
    return targets;
}

QString writeProblem(const QString& path)
{
    // The tests below look at this resolved path, while the messages keep the path as it was
    // given.
    const QString target = PathLookup::writeTarget(path);
    if (target.isEmpty())
        return path + QStringLiteral(": the drive is not mapped");
    const QFileInfo info(target);
    // exists() follows links and is false for a link whose target is gone. Asking isSymLink() too
    // makes such a link count as present, and it is then refused as no regular file instead of
    // passing for a new name.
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

QString cannotWriteText(const QString& what, const QString& problem)
{
    return QStringLiteral("could not write the %1 to %2").arg(what, problem);
}

std::unique_ptr<HeldLog> HeldLog::take(const OutputLog& log, QTextStream& err,
                                       const QString& command)
{
    if (const QString problem = writeProblem(log.path()); !problem.isEmpty()) {
        err << "mareldo-cli " << command << ": " << cannotWriteText(kOutputLog, problem) << '\n';
        return nullptr;
    }
    // The constructor is private, so make_unique could not call it. It builds the lock from the
    // object's own m_log, which must therefore stay declared before m_lock.
    std::unique_ptr<HeldLog> held(new HeldLog(log));
    OutputLogLock& lock = held->m_lock;
    // Tried without waiting first, so that a wait can be announced before it begins.
    OutputLogLock::Result result = lock.tryLock();
    if (result == OutputLogLock::Result::Busy) {
        err << "mareldo-cli " << command << ": waiting for another Mareldo using " << log.path()
            << '\n';
        // lock() may block for long; without the flush the waiting line could stay in the buffer
        // until the wait is over.
        err.flush();
        result = lock.lock();
    }
    if (!lock.takenOver().isEmpty())
        err << "mareldo-cli " << command << ": " << lock.takenOver() << '\n';
    if (result == OutputLogLock::Result::CannotTakeOver) {
        err << "mareldo-cli " << command << ": " << lock.problem() << '\n';
        return nullptr;
    }
    // The lock lives inside the returned object, so the caller must keep it for as long as it uses
    // the log.
    return held;
}

} // namespace CliOutputFiles
