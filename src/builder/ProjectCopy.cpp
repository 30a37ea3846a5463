/*
 * Writes a project's bytes, with the overridden lines applied, to a newly created file, and ties
 * that file's life to the object.
 */
#include "builder/ProjectCopy.h"

#include "platform/MareldoError.h"
#include "platform/PathLookup.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kSource = QStringLiteral("ProjectCopy");

} // namespace

QString ProjectCopy::runId()
{
    return QString::number(QCoreApplication::applicationPid());
}

ProjectCopy::ProjectCopy(const QString& project, const BuildOverrides& overrides)
{
    const QString original = PathLookup::locate(project);
    const QByteArray bytes = TextFile::readAll(original.isEmpty() ? project : original, kSource);
    const OverriddenProject copy = OverriddenProject::apply(bytes, overrides.projectLines());
    const QFileInfo info(original.isEmpty() ? project : original);
    // With process id 4120, App.v2.vbp gives App.v2.mareldo-4120, as only the last suffix is
    // dropped.
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                         QStringLiteral(".mareldo-") + runId();
    // Made new, never over a file that is there: several builds of a run, or a file a user
    // happens to have, each keep their own. (A QSaveFile cannot refuse an existing name.)
    QFile file;
    // A taken name moves on to the next: stem.vbp, then stem-1.vbp, up to stem-1000.vbp.
    for (int attempt = 0;; ++attempt) {
        const QString name = attempt == 0 ? stem + QStringLiteral(".vbp")
                                          : stem + QStringLiteral("-%1.vbp").arg(attempt);
        file.setFileName(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        // When no file has the name, the open failed for another reason, which a new number would
        // not cure.
        if (!file.exists() || attempt >= 1000)
            throw MareldoError(ErrorNumber::PathFileAccess, kSource,
                               QStringLiteral("The copy of the project cannot be written: %1: %2")
                                   .arg(name, file.errorString()));
    }
    m_path = file.fileName();
    // Writes are buffered, so a full disk may show only at the flush.
    if (file.write(copy.bytes) != copy.bytes.size() || !file.flush()) {
        // Read before close(), which clears the error.
        const QString reason = file.errorString();
        file.close();
        // The destructor does not run for a constructor that throws, so the partial file is
        // removed here.
        QFile::remove(m_path);
        throw MareldoError(ErrorNumber::PathFileAccess, kSource,
                           QStringLiteral("The copy of the project cannot be written: %1: %2")
                               .arg(m_path, reason));
    }
    file.close();
    m_changes = copy.changes;
}

ProjectCopy::~ProjectCopy()
{
    if (!m_kept)
        QFile::remove(m_path);
}
