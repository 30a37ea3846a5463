#include "WinPath.h"

#include "FileStamp.h"
#include "FsPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <filesystem>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// The names in a folder, by their case-folded form. The last folder listed is kept with its stamp,
// since the names of one project are looked up in the same folder one after another; a folder
// changed since, or changed too shortly before it was listed to tell, is listed again.
QHash<QString, QString> folderNames(const QString& dir)
{
    struct Listed
    {
        QString dir;
        FileStamp stamp;
        qint64 seenAtNs = 0;
        QHash<QString, QString> byFoldedName; // the first in byte order among names alike
    };
    static Listed last;
    const std::optional<FileStamp> stamp = FileStamps::of(dir);
    if (!stamp)
        return {};
    if (last.dir == dir && last.stamp == *stamp && !FileStamps::isRecent(last.stamp, last.seenAtNs))
        return last.byFoldedName;
    Listed listed{dir, *stamp, FileStamps::nowNs(), {}};
    std::error_code error;
    for (std::filesystem::directory_iterator it(FsPath::from(dir), error), end; !error && it != end;
         it.increment(error)) {
        const QString name = FsPath::toQString(it->path().filename());
        QString& best = listed.byFoldedName[name.toCaseFolded()];
        if (best.isEmpty() || name.toUtf8() < best.toUtf8())
            best = name;
    }
    last = std::move(listed);
    return last.byFoldedName;
}

// The on-disk child of `dir` whose name matches `name` without regard to case.
QString matchChild(const QString& dir, const QString& name)
{
    return folderNames(dir).value(name.toCaseFolded());
}

QString joined(const QString& dir, const QString& name)
{
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

// `rest` joined to `root` with "." and ".." collapsed as Windows collapses them: ".." at the
// root stays at the root, so a path never climbs out of its drive.
// Whether a text needs no collapsing: "/" separators only, no "." or ".." segment, no empty
// segment inside it. One pass, nothing allocated: every path the program looks up comes here.
bool isPlain(const QString& rest)
{
    const qsizetype n = rest.size();
    qsizetype start = 0; // of the current segment
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && rest[i] == QLatin1Char('\\'))
            return false;
        if (i < n && rest[i] != QLatin1Char('/'))
            continue;
        const qsizetype length = i - start;
        if (length == 0 && start > 0 && i < n)
            return false; // "//" inside
        if ((length == 1 && rest[start] == QLatin1Char('.')) ||
            (length == 2 && rest[start] == QLatin1Char('.') && rest[start + 1] == QLatin1Char('.')))
            return false;
        start = i + 1;
    }
    return true;
}

QString joinedCollapsed(const QString& root, QString rest)
{
    // Most names need nothing collapsed: spare them the split and join.
    if (isPlain(rest)) {
        if (root == QLatin1String("/") && rest.startsWith(QLatin1Char('/')) &&
            !rest.endsWith(QLatin1Char('/')))
            return rest; // already a clean absolute path
        qsizetype start = 0;
        qsizetype end = rest.size();
        while (start < end && rest[start] == QLatin1Char('/'))
            ++start;
        while (end > start && rest[end - 1] == QLatin1Char('/'))
            --end;
        return start == end ? root : joined(root, rest.mid(start, end - start));
    }
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    for (const QString& part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (part != QLatin1String(".")) {
            parts.append(part);
        }
    }
    return parts.isEmpty() ? root : joined(root, parts.join(QLatin1Char('/')));
}

} // namespace

namespace WinPath {

QString winePrefix()
{
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    return prefix.isEmpty() ? QDir::homePath() + QStringLiteral("/.wine") : prefix;
}

QString toWindowsPath(const QString& text)
{
    QString path = absolute(text);
    if (path.isEmpty())
        return {};
    // The folders on the way may be links, or named in other letter case: compare real paths.
    const QString onDisk = locate(path);
    const QFileInfo info(onDisk.isEmpty() ? path : onDisk);
    const QString folder = locate(info.path());
    const QString real = !onDisk.isEmpty()  ? info.canonicalFilePath()
                         : folder.isEmpty() ? QString()
                                            : QFileInfo(folder).canonicalFilePath() +
                                                  QLatin1Char('/') + info.fileName();
    if (!real.startsWith(QLatin1Char('/')))
        return {};
    const QDir devices(winePrefix() + QStringLiteral("/dosdevices"));
    QString bestDrive;
    QString bestRoot;
    const QStringList names = devices.entryList(QDir::AllEntries | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (name.size() != 2 || name[1] != QLatin1Char(':') || !name[0].isLetter())
            continue;
        QString root = QFileInfo(devices.filePath(name)).canonicalFilePath();
        if (root.isEmpty())
            continue;
        if (root.endsWith(QLatin1Char('/')) && root.size() > 1)
            root.chop(1);
        const bool holds =
            root == QLatin1String("/") || real == root || real.startsWith(root + QLatin1Char('/'));
        if (holds && root.size() > bestRoot.size()) {
            bestRoot = root;
            bestDrive = name.toUpper();
        }
    }
    if (bestDrive.isEmpty())
        return {};
    QString rest = real.mid(bestRoot == QLatin1String("/") ? 1 : bestRoot.size() + 1);
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return bestDrive + QLatin1Char('\\') + rest;
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

bool hasDriveLetter(const QString& text)
{
    return text.size() >= 2 && text[1] == QLatin1Char(':') && text[0].isLetter() &&
           text[0].unicode() < 0x80;
}

bool startsWithSeparator(const QString& text)
{
    return !text.isEmpty() && isSeparator(text[0]);
}

QString toNative(const QString& text)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(text);
#else
    QString native = text;
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return native;
#endif
}

QString driveRoot(QChar letter)
{
#ifdef Q_OS_WIN
    return QString(letter) + QStringLiteral(":/");
#else
    const QString link =
        winePrefix() + QStringLiteral("/dosdevices/") + letter.toLower() + QLatin1Char(':');
    const QFileInfo info(link);
    if (!info.exists() || !info.isDir())
        return {};
    return info.canonicalFilePath();
#endif
}

QString absolute(const QString& text, const QString& base)
{
    if (hasDriveLetter(text)) {
        const QString root = driveRoot(text[0]);
        return root.isEmpty() ? QString() : joinedCollapsed(root, text.mid(2));
    }
    if (hasDriveLetter(base)) {
        const QString root = driveRoot(base[0]);
        if (root.isEmpty())
            return {};
        return joinedCollapsed(
            root, startsWithSeparator(text) ? text : base.mid(2) + QLatin1Char('/') + text);
    }
    if (startsWithSeparator(text))
        return joinedCollapsed(QStringLiteral("/"), text);
    QString start = toNative(base);
    if (QDir::isRelativePath(start))
        start = QDir::current().absoluteFilePath(start);
    if (hasDriveLetter(start)) // the current folder on Windows
        return absolute(text, start);
    return joinedCollapsed(QStringLiteral("/"), start + QLatin1Char('/') + text);
}

QString absolute(const QString& text)
{
    // The current folder is asked for only when the text needs it.
    if (hasDriveLetter(text) || startsWithSeparator(text))
        return absolute(text, QStringLiteral("/"));
    return absolute(text, QDir::currentPath());
}

namespace {

enum class Kind { Missing, File, Folder };

// One stat: what is at the path, following links.
Kind kindAt(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return Kind::Missing;
    return S_ISDIR(info.st_mode) ? Kind::Folder : Kind::File;
#else
    std::error_code error;
    const auto status = std::filesystem::status(FsPath::from(path), error);
    if (error || !std::filesystem::exists(status))
        return Kind::Missing;
    return std::filesystem::is_directory(status) ? Kind::Folder : Kind::File;
#endif
}

struct Found
{
    QString path;
    Kind kind = Kind::Missing;
};

Found find(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QString path = absolute(text);
    if (path.isEmpty())
        return {};
    if (const Kind kind = kindAt(path); kind != Kind::Missing)
        return {path, kind};

    // Usually only the last name differs in case: its folder is there as written.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    if (kindAt(parent) == Kind::Folder) {
        const QString match = matchChild(parent, path.mid(slash + 1));
        if (match.isEmpty())
            return {};
        const QString found = joined(parent, match);
        return {found, kindAt(found)};
    }

    // Walk from the root, matching each missing component without regard to case.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = QStringLiteral("/");
    for (const QString& part : parts) {
        const QString exact = joined(current, part);
        if (kindAt(exact) != Kind::Missing) {
            current = exact;
            continue;
        }
        const QString match = matchChild(current, part);
        if (match.isEmpty())
            return {};
        current = joined(current, match);
    }
    return {current, kindAt(current)};
}

} // namespace

QString locate(const QString& text)
{
    return find(text).path;
}

QString writeTarget(const QString& text)
{
    const QString onDisk = locate(text);
    if (!onDisk.isEmpty())
        return onDisk;
    const QString full = absolute(text);
    if (full.isEmpty())
        return {};
    const QFileInfo info(full);
    const QString folder = locate(info.path());
    return folder.isEmpty() ? full : QDir(folder).filePath(info.fileName());
}

bool isHiddenName(const QString& name)
{
    return name.startsWith(QLatin1Char('.'));
}

QString fileNamePart(const QString& text)
{
    qsizetype i = text.size();
    while (i > 0 && !isSeparator(text[i - 1]))
        --i;
    return text.mid(i);
}

QString extension(const QString& text)
{
    const QString name = fileNamePart(text);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString locateFolder(const QString& text)
{
    const Found found = find(text);
    return found.kind == Kind::Folder ? found.path : QString();
}

bool fileExists(const QString& text)
{
    return find(text).kind == Kind::File;
}

bool folderExists(const QString& text)
{
    return find(text).kind == Kind::Folder;
}

QString storedFileName(const QString& text)
{
    const Found found = find(text);
    if (found.kind != Kind::File)
        return {};
    const QString name = fileNamePart(found.path);
    return isHiddenName(name) ? QString() : name;
}

} // namespace WinPath
