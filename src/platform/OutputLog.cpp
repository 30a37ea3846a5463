/*
 * Chooses where the log lives, then writes, copies into, deletes and reads it by path, holding no
 * file open between calls. Single lines go first to the batch in force on the thread and reach the
 * file directly when it declines them. The other operations flush that batch before they touch the
 * disk, so the file's order stays the order of the calls. Failures to open or write come out as
 * MareldoError.
 */
#include "platform/OutputLog.h"

#include "platform/LookupScope.h"
#include "platform/MareldoError.h"
#include "platform/OutputLogBatch.h"
#include "platform/PathLookup.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kLogName = QStringLiteral("saida.txt");

bool isWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable();
}

} // namespace

OutputLog::OutputLog(QString path) : m_path(std::move(path)) {}

OutputLog OutputLog::standard()
{
    return standardBeside(QCoreApplication::applicationDirPath());
}

OutputLog OutputLog::standardBeside(const QString& programFolder)
{
    const QString overridden = qEnvironmentVariable("MARELDO_OUTPUT_DIR");
    // A variable set to nothing counts as unset. A folder named here is neither tested nor made,
    // so an unusable one shows only when the log is written.
    if (!overridden.isEmpty())
        return OutputLog(QDir(overridden).filePath(kLogName));
    if (isWritableFolder(programFolder))
        return OutputLog(QDir(programFolder).filePath(kLogName));
    // Not roaming: the log belongs to this machine's builds. On Windows %LOCALAPPDATA%\Mareldo.
    const QString dataFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(dataFolder);
    return OutputLog(QDir(dataFolder).filePath(kLogName));
}

// The log is looked up as append() finds it, so that a path in other letter case or with
// backslashes names the same file for every operation.
bool OutputLog::exists() const
{
    OutputLogBatch::flushInForce();
    return !PathLookup::locate(m_path).isEmpty();
}

void OutputLog::append(const QString& line) const
{
    // The batch compares paths exactly, so another spelling of its own log is declined here.
    if (OutputLogBatch::take(m_path, line))
        return;
    // Another spelling of the log, maybe: what was gathered goes first.
    OutputLogBatch::flushInForce();
    TextFile::appendLine(m_path, line, QStringLiteral("OutputLog"));
}

void OutputLog::appendFileContents(const QString& path) const
{
    OutputLogBatch::flushInForce();
    const QString source = QStringLiteral("OutputLog");
    QFile from(path);
    if (!from.open(QIODevice::ReadOnly))
        throw MareldoError(ErrorNumber::PathFileAccess, source, from.errorString());
    const QString target = PathLookup::writeTarget(m_path);
    // Declared before the target file, so destroyed after it: the scope forgets the log once the
    // file has closed, even when a throw leaves early.
    const LookupScope::Writing writing(target);
    QFile to(target);
    if (!to.open(QIODevice::WriteOnly | QIODevice::Append))
        throw MareldoError(ErrorNumber::PathFileAccess, source, to.errorString());
    constexpr qint64 kBlockBytes = 1 << 20;
    for (;;) {
        const QByteArray block = from.read(kBlockBytes);
        // An empty block means either the end or a failed read, so the error is tested first. A
        // report of 2.5 MiB gives blocks of 1, 1 and 0.5 MiB, then an empty one.
        if (from.error() != QFileDevice::NoError)
            throw MareldoError(ErrorNumber::PathFileAccess, source, from.errorString());
        if (block.isEmpty())
            break;
        if (to.write(block) != block.size())
            throw MareldoError(ErrorNumber::DiskFull, source, to.errorString());
    }
    // QFile buffers writes, so a full disk may show only here; closing in the destructor could not
    // report it.
    if (!to.flush())
        throw MareldoError(ErrorNumber::DiskFull, source, to.errorString());
}

void OutputLog::remove() const
{
    OutputLogBatch::flushInForce();
    const QString onDisk = PathLookup::locate(m_path);
    if (onDisk.isEmpty())
        return;
    const LookupScope::Writing writing(onDisk);
    QFile file(onDisk);
    if (!file.remove())
        throw MareldoError(ErrorNumber::PathFileAccess, QStringLiteral("OutputLog"),
                           file.errorString());
}

QStringList OutputLog::lines() const
{
    if (!exists())
        return {};
    return TextFile::readLines(m_path, QStringLiteral("OutputLog"));
}
