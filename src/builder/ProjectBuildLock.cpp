/*
 * Reduces the spellings of a project's path to one key and hashes it into a lock file's name, so
 * builds of the same file contend for one lock.
 */
#include "builder/ProjectBuildLock.h"

#include "platform/PathLookup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

ProjectBuildLock::ProjectBuildLock(const QString& project)
{
    const QString onDisk = PathLookup::locate(project);
    const QFileInfo file(onDisk.isEmpty() ? project : onDisk);
    // Empty when the file does not exist; the absolute path then makes the key.
    const QString canonical = file.canonicalFilePath();
    // Letter case aside, as the project is looked up.
    const QByteArray key =
        (canonical.isEmpty() ? file.absoluteFilePath() : canonical).toCaseFolded().toUtf8();
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex());
    m_lock = std::make_unique<ExclusiveLock>(
        QDir(QDir::tempPath())
            .filePath(QStringLiteral("mareldo-build-") + name + QStringLiteral(".lock")));
}

bool ProjectBuildLock::tryTake()
{
    return m_lock->tryTake();
}
