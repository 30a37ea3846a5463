#include "platform/WholeFile.h"

#include "platform/LookupScope.h"
#include "platform/MareldoError.h"
#include "platform/WinPath.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

// The file's own permission bits; the "user" ones say what this process may do, which for root
// is everything, and setting them back would make a read-only file writable.
QFileDevice::Permissions modeOf(const QFileInfo& info)
{
    return info.permissions() &
           ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

} // namespace

namespace WholeFile {

void replace(const QString& path, const QByteArray& bytes, const QString& source, Fallback fallback)
{
    // The file beside it that is renamed over it is never looked up.
    const LookupScope::Writing writing(WinPath::absolute(path));
    const QFileInfo before(path);
    const bool existed = before.exists();
    const QFileDevice::Permissions permissions =
        existed ? modeOf(before) : QFileDevice::Permissions();
    QSaveFile file(path);
    file.setDirectWriteFallback(fallback == Fallback::DirectWrite);
    // Unbuffered: a buffered write reports every byte taken, and a flush that fails when the
    // file is closed does not stop the commit, so a full disk left a cut file reported as saved.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw MareldoError(ErrorNumber::PathFileAccess, source, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        throw MareldoError(ErrorNumber::DiskFull, source,
                           why.isEmpty() ? QStringLiteral("Disk full") : why);
    }
    if (!file.commit())
        throw MareldoError(ErrorNumber::PathFileAccess, source, file.errorString());
    // A file only its owner's privileges let us write (a read-only list saved by root) comes
    // back with the new file's default permissions: it keeps its own.
    if (existed && modeOf(QFileInfo(path)) != permissions)
        QFile::setPermissions(path, permissions);
}

void replaceReport(const QString& path, const QByteArray& bytes, const QString& source)
{
    try {
        replace(path, bytes, source);
    } catch (const MareldoError& error) {
        throw MareldoError(error.number(), error.source(),
                           path + QStringLiteral(": ") + error.description());
    }
}

} // namespace WholeFile
