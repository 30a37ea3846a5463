#include "platform/WinPath.h"

#include "platform/FileStamp.h"
#include "platform/FsPath.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <bit>
#include <filesystem>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// The look-up scope in force: how deep, and which one (see WinPath::LookupScope).
struct ScopeState
{
    int depth = 0;
    quint64 generation = 0;
};
ScopeState scope;

// The current scope's number, or 0 outside any.
quint64 scopeInForce()
{
    return scope.depth > 0 ? scope.generation : 0;
}

// The names of a folder's entries in UTF-8, "." and ".." left out, as the system stores them.
// Read with the bare system calls where there are some: a project's missing companion files make
// the program list its folder, and that must cost no more than the names themselves. False when
// the folder cannot be listed, or is no folder.
template <typename Visit> bool forEachName(const QString& dir, Visit visit)
{
#ifdef Q_OS_UNIX
    DIR* stream = ::opendir(FsPath::bytes(dir).constData());
    if (!stream)
        return false;
    while (const dirent* entry = ::readdir(stream)) {
        const QByteArrayView name(entry->d_name);
        if (name != "." && name != "..")
            visit(name);
    }
    ::closedir(stream);
    return true;
#else
    std::error_code error;
    std::filesystem::directory_iterator it(FsPath::from(dir), error);
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error))
        visit(QByteArrayView(FsPath::toQString(it->path().filename()).toUtf8()));
    return !error;
#endif
}

bool asciiEqualNoCase(QByteArrayView a, QByteArrayView b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// A folder's names, listed once: one block of UTF-8 names, each ended by a NUL.
struct FolderNames
{
    QByteArray names;

    // The name matching `wanted` without regard to case (Unicode case folding); among several,
    // the first in byte order. Empty when there is none. Names are compared as bytes while both
    // sides are ASCII, which most are.
    QString match(const QString& wanted) const
    {
        const QByteArray want = wanted.toUtf8();
        const bool wantAscii = TextCodec::isAscii(want);
        QString wantFolded;
        QByteArrayView best;
        for (qsizetype at = 0; at < names.size();) {
            const qsizetype end = names.indexOf('\0', at);
            const QByteArrayView name = QByteArrayView(names).sliced(at, end - at);
            at = end + 1;
            bool same = false;
            if (wantAscii && TextCodec::isAscii(name)) {
                same = asciiEqualNoCase(name, want);
            } else {
                if (wantFolded.isNull())
                    wantFolded = wanted.toCaseFolded();
                same = QString::fromUtf8(name).toCaseFolded() == wantFolded;
            }
            if (same && (best.isNull() || name.compare(best) < 0))
                best = name;
        }
        return best.isNull() ? QString() : QString::fromUtf8(best);
    }
};

// The names in a folder. The last folder listed is kept with its stamp, since the names of one
// project are looked up in the same folder one after another; a folder changed since, or changed
// too shortly before it was listed to tell, is listed again. Nothing when `dir` is no folder that
// can be listed.
std::optional<FolderNames> folderNames(const QString& dir)
{
    struct Listed
    {
        QString dir;
        FileStamp stamp;
        qint64 seenAtNs = 0;
        FolderNames names;
        quint64 scope = 0; // listed in this look-up scope
    };
    static Listed last;
    if (last.scope != 0 && last.scope == scopeInForce() && last.dir == dir)
        return last.names;
    const std::optional<FileStamp> stamp = FileStamps::of(dir);
    if (!stamp)
        return std::nullopt;
    if (last.dir == dir && last.stamp == *stamp &&
        !FileStamps::isRecent(last.stamp, last.seenAtNs)) {
        last.scope = scopeInForce();
        return last.names;
    }
    Listed listed{dir, *stamp, FileStamps::nowNs(), {}, scopeInForce()};
    const bool read = forEachName(dir, [&listed](QByteArrayView name) {
        listed.names.names.append(name);
        listed.names.names.append('\0');
    });
    if (!read)
        return std::nullopt;
    last = std::move(listed);
    return last.names;
}

// The on-disk child of `dir` whose name matches `name` without regard to case.
QString matchChild(const QString& dir, const QString& name)
{
    const std::optional<FolderNames> names = folderNames(dir);
    return names ? names->match(name) : QString();
}

QString joined(const QString& dir, const QString& name)
{
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

// Whether a segment is "." or "..".
bool isDots(const char16_t* segment, qsizetype length)
{
    return (length == 1 && segment[0] == u'.') ||
           (length == 2 && segment[0] == u'.' && segment[1] == u'.');
}

// Whether a text needs no collapsing: no "." or ".." segment and no empty segment inside it,
// either separator counting. Every path the program looks up comes here, so the separators are
// found eight at a time where the processor can; only the segments before them are looked at.
bool isPlain(QStringView rest)
{
    const char16_t* text = rest.utf16();
    const qsizetype n = rest.size();
    qsizetype start = 0; // of the current segment
    // A separator at `at` ends a segment: neither empty inside the text nor made of dots.
    const auto ends = [&](qsizetype at) {
        if ((at > 0 && at == start) || isDots(text + start, at - start))
            return false;
        start = at + 1;
        return true;
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i slash = _mm_set1_epi16('/');
    const __m128i backslash = _mm_set1_epi16('\\');
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi16(units, slash), _mm_cmpeq_epi16(units, backslash))));
        while (mask != 0) {
            const int byte = std::countr_zero(mask);
            if (!ends(i + byte / 2))
                return false;
            mask &= ~(3u << byte); // both bytes of that unit
        }
    }
#endif
    for (; i < n; ++i) {
        if ((text[i] == u'/' || text[i] == u'\\') && !ends(i))
            return false;
    }
    return !isDots(text + start, n - start);
}

// `rest` joined to `root` with "." and ".." collapsed as Windows collapses them: ".." at the
// root stays at the root, so a path never climbs out of its drive.
QString joinedCollapsed(const QString& root, QString rest)
{
    // Most names need nothing collapsed: spare them the split and join.
    if (isPlain(rest)) {
        const QStringView text(rest); // reading through the view never detaches
        qsizetype start = 0;
        qsizetype end = text.size();
        while (start < end && WinPath::isSeparator(text[start]))
            ++start;
        while (end > start && WinPath::isSeparator(text[end - 1]))
            --end;
        if (start == end)
            return root;
        if (root == QLatin1String("/") && start == 1 && text[0] == QLatin1Char('/')) {
            if (end < rest.size()) // already absolute: keep the text, and its storage when it can
                rest.truncate(end);
        } else {
            rest = joined(root, rest.sliced(start, end - start));
        }
        rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return rest;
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

bool hasDriveLetter(const QString& text)
{
    return text.size() >= 2 && text[1] == QLatin1Char(':') && text[0].isLetter() &&
           text[0].unicode() < 0x80;
}

bool startsWithSeparator(const QString& text)
{
    return !text.isEmpty() && isSeparator(text[0]);
}

QString sameFileKey(const QString& text)
{
    QString key = text.toLower();
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key;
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
    if (::stat(FsPath::bytes(path).constData(), &info) != 0)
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

Found findOnDisk(const QString& text);

// A look-up, remembered for the rest of the scope in force: a project names its own file and
// folder more than once.
Found find(const QString& text)
{
    struct Remembered
    {
        QString text;
        Found found;
        quint64 scope = 0;
    };
    static Remembered last;
    const quint64 current = scopeInForce();
    if (current != 0 && last.scope == current && last.text == text)
        return last.found;
    Found found = findOnDisk(text);
    if (current != 0)
        last = {text, found, current};
    return found;
}

Found findInOtherCase(const QString& path);

Found findOnDisk(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QString path = absolute(text);
    if (path.isEmpty())
        return {};
    if (const Kind kind = kindAt(path); kind != Kind::Missing)
        return {path, kind};
    return findInOtherCase(path);
}

// What an absolute path whose exact spelling is missing names in other letter case.
Found findInOtherCase(const QString& path)
{
#ifdef Q_OS_WIN
    // The file system matches names without regard to case itself: missing is missing.
    Q_UNUSED(path)
    return {};
#endif
    // Usually only the last name differs in case: its folder is there as written, which its
    // listing tells.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    if (const auto names = folderNames(parent)) {
        const QString match = names->match(path.mid(slash + 1));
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

QString locateInOtherCase(const QString& text)
{
    const QString path = absolute(text);
    return text.isEmpty() || path.isEmpty() ? QString() : findInOtherCase(path).path;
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
#ifdef Q_OS_WIN
    // The file system matches any letter case, so the path found is spelled as asked: the
    // directory entry has the name as stored, and the real hidden attribute.
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(
        reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(found.path).utf16()), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    FindClose(search);
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)
        return {};
    return QString::fromWCharArray(entry.cFileName);
#else
    const QString name = fileNamePart(found.path);
    return isHiddenName(name) ? QString() : name;
#endif
}

LookupScope::LookupScope()
{
    if (scope.depth++ == 0)
        ++scope.generation;
}

LookupScope::~LookupScope()
{
    --scope.depth;
}

} // namespace WinPath
