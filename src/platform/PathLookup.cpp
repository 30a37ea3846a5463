#include "platform/PathLookup.h"

#include "platform/FsPath.h"
#include "platform/LookupScope.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <filesystem>
#include <optional>

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

using Kind = LookupScope::Kind;
using Found = LookupScope::Found;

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
    // sides are ASCII, which most are: case folding every name of a folder costs 6.6% of a
    // status run over 2,000 projects.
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

// The names in a folder, listed once in the scope in force. Nothing when `dir` is no folder that
// can be listed.
std::optional<FolderNames> folderNames(const QString& dir)
{
    LookupScope* scope = LookupScope::inForce();
    if (scope) {
        if (const QByteArray* names = scope->listing(dir))
            return FolderNames{*names};
    }
    FolderNames listed;
    const bool read = forEachName(dir, [&listed](QByteArrayView name) {
        listed.names.append(name);
        listed.names.append('\0');
    });
    if (!read)
        return std::nullopt;
    if (scope)
        scope->keepListing(dir, listed.names);
    return listed;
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

// One stat: what is at the path, following links. The same stat gives FileTimes and FileStamps
// their answers in the scope in force, so a file is looked at once.
Kind kindAt(const QString& path)
{
#ifdef Q_OS_UNIX
    return LookupScope::look(path).kind;
#else
    std::error_code error;
    const auto status = std::filesystem::status(FsPath::from(path), error);
    if (error || !std::filesystem::exists(status))
        return Kind::Missing;
    return std::filesystem::is_directory(status) ? Kind::Folder : Kind::File;
#endif
}

Found findOnDisk(const QString& text);

// A look-up, remembered for the rest of the scope in force: a project names its own file and
// folder more than once.
Found find(const QString& text)
{
    LookupScope* scope = LookupScope::inForce();
    if (scope) {
        if (const Found* found = scope->found(text))
            return *found;
    }
    Found found = findOnDisk(text);
    if (scope)
        scope->keepFound(text, found);
    return found;
}

Found findInOtherCase(const QString& path);

Found findOnDisk(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QString path = WinPath::absolute(text);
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
        if (match.isEmpty()) {
            if (LookupScope* scope = LookupScope::inForce())
                scope->keepAbsent(path);
            return {};
        }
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

namespace PathLookup {

QString locate(const QString& text)
{
    return find(text).path;
}

QString locateInOtherCase(const QString& text)
{
    const QString path = WinPath::absolute(text);
    return text.isEmpty() || path.isEmpty() ? QString() : findInOtherCase(path).path;
}

QString writeTarget(const QString& text)
{
    QString onDisk = locate(text);
    if (!onDisk.isEmpty())
        return onDisk;
    const QString full = WinPath::absolute(text);
    if (full.isEmpty())
        return {};
    const QFileInfo info(full);
    const QString folder = locate(info.path());
    return folder.isEmpty() ? full : QDir(folder).filePath(info.fileName());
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

bool isBrokenLink(const QString& text)
{
    const QString path = WinPath::absolute(text);
    if (path.isEmpty())
        return false;
    // The listing that a look-up in other letter case just made of the folder showed nothing
    // under the name: no link either. A form without its .frx is not asked about again (a status
    // run of 2,000 projects: 2,664 failing statx calls fewer, 894 M to 861 M instructions).
    if (const LookupScope* scope = LookupScope::inForce(); scope && scope->isAbsent(path))
        return false;
    return QFileInfo(path).isSymLink();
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
    const QString name = WinPath::fileNamePart(found.path);
    return WinPath::isHiddenName(name) ? QString() : name;
#endif
}

} // namespace PathLookup
