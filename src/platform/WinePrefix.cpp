/*
 * Translates between POSIX paths and Windows drive paths through the links in the prefix's
 * dosdevices folder. One direction resolves a single drive's link to its real folder; the other
 * resolves the given path, compares it with the real folder of each drive and keeps the deepest
 * match. Both start from the prefix folder and return an empty text when no drive fits. Links are
 * read anew on each call, so a changed mapping counts at once.
 */
#include "platform/WinePrefix.h"

#include "platform/PathLookup.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFileInfo>

namespace WinePrefix {

QString path()
{
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    return prefix.isEmpty() ? QDir::homePath() + QStringLiteral("/.wine") : prefix;
}

QString toWindowsPath(const QString& text)
{
    const QString full = WinPath::absolute(text);
    if (full.isEmpty())
        return {};
    // The folders on the way may be links, or named in other letter case: compare real paths.
    const QString onDisk = PathLookup::locate(full);
    const QFileInfo info(onDisk.isEmpty() ? full : onDisk);
    const QString folder = PathLookup::locate(info.path());
    // A file that does not exist yet has no canonical path, so its folder is resolved and the name
    // added as given; with no such folder either, the result is empty.
    const QString real = !onDisk.isEmpty()  ? info.canonicalFilePath()
                         : folder.isEmpty() ? QString()
                                            : QFileInfo(folder).canonicalFilePath() +
                                                  QLatin1Char('/') + info.fileName();
    if (!real.startsWith(QLatin1Char('/')))
        return {};
    const QDir devices(path() + QStringLiteral("/dosdevices"));
    QString bestDrive;
    QString bestRoot;
    const QStringList names = devices.entryList(QDir::AllEntries | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (name.size() != 2 || name[1] != QLatin1Char(':') || !name[0].isLetter())
            continue;
        // Empty for a link whose target is gone, so that drive is passed over.
        QString root = QFileInfo(devices.filePath(name)).canonicalFilePath();
        if (root.isEmpty())
            continue;
        if (root.endsWith(QLatin1Char('/')) && root.size() > 1)
            root.chop(1);
        // The added "/" makes the match end at a whole component: "/p/c" holds "/p/c/a" but not
        // "/p/cd".
        const bool holds =
            root == QLatin1String("/") || real == root || real.startsWith(root + QLatin1Char('/'));
        // Strictly longer, so of two drives with the same folder the first in name order stays.
        if (holds && root.size() > bestRoot.size()) {
            bestRoot = root;
            bestDrive = name.toUpper();
        }
    }
    if (bestDrive.isEmpty())
        return {};
    // With the root "/p/c" the cut is at 5: "/p/c/a/b.txt" leaves "a/b.txt". The root itself
    // leaves nothing and gives the bare drive, such as "C:\".
    QString rest = real.mid(bestRoot == QLatin1String("/") ? 1 : bestRoot.size() + 1);
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return bestDrive + QLatin1Char('\\') + rest;
}

QString driveRoot(QChar letter)
{
#ifdef Q_OS_WIN
    return QString(letter) + QStringLiteral(":/");
#else
    const QString link =
        path() + QStringLiteral("/dosdevices/") + letter.toLower() + QLatin1Char(':');
    const QFileInfo info(link);
    // Both tests follow the link, so one that dangles or leads to a file counts as no mapping.
    if (!info.exists() || !info.isDir())
        return {};
    return info.canonicalFilePath();
#endif
}

} // namespace WinePrefix
