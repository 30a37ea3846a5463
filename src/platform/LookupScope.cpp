#include "platform/LookupScope.h"

#include "platform/FsPath.h"

#include <QDir>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>

#include <cerrno>
#endif

namespace {

LookupScope* outermost = nullptr;

// What one scope keeps is bounded, so that a walk over a list of 50,000 projects holds a few
// megabytes, not every file it saw: past the bound a table starts again. What is looked at more
// than once (the list, the log, a project's own folder) is looked at again once per bound. The
// looks of a walk of 50,000 projects, which its writes to the log no longer empty, take 1.4 MB
// of the window's peak at 8,192 (3.2 MB at 16,384); a status run of 2,000 projects still finds
// each project file's look from before its walk.
constexpr qsizetype kMostLooks = 8192;
constexpr qsizetype kMostFound = 4096;
constexpr qsizetype kMostListings = 256;

// Whether two paths name one file without regard to case or separator: a folder that ignores
// case (Windows, a FAT disk under Linux) knows a file under every spelling.
bool sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const auto plain = [](QChar c) { return c == QLatin1Char('\\') ? QLatin1Char('/') : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QChar x = plain(a[i]);
        const QChar y = plain(b[i]);
        if (x != y && x.toCaseFolded() != y.toCaseFolded())
            return false;
    }
    return true;
}

template <typename Table> void makeRoom(Table& table, qsizetype most)
{
    if (table.size() >= most)
        table.clear();
}

} // namespace

LookupScope::LookupScope()
{
    if (!outermost)
        outermost = this;
}

LookupScope::~LookupScope()
{
    // An inner scope that ends leaves the pointer alone, so the outer view outlives it.
    if (outermost == this)
        outermost = nullptr;
}

LookupScope* LookupScope::inForce()
{
    return outermost;
}

const QByteArray* LookupScope::listing(const QString& dir) const
{
    const auto it = m_listings.constFind(dir);
    return it == m_listings.cend() ? nullptr : &*it;
}

void LookupScope::keepListing(const QString& dir, const QByteArray& names)
{
    makeRoom(m_listings, kMostListings);
    m_listings.insert(dir, names);
}

const LookupScope::Found* LookupScope::found(const QString& text) const
{
    const auto it = m_found.constFind(text);
    return it == m_found.cend() ? nullptr : &*it;
}

void LookupScope::keepFound(const QString& text, const Found& found)
{
    makeRoom(m_found, kMostFound);
    m_found.insert(text, found);
}

#ifdef Q_OS_UNIX
namespace {

// Within a scope, through the folders it holds open.
LookupScope::Look statOf(const QString& path, FolderHandles* folders)
{
    LookupScope::Look seen;
    struct stat info
    {
    };
    const QByteArray bytes = FsPath::bytes(path);
    if (folders) {
        seen.error = folders->stat(bytes, info);
    } else if (::stat(bytes.constData(), &info) != 0) {
        seen.error = errno;
    }
    if (seen.error != 0)
        return seen;
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    seen.kind = S_ISDIR(info.st_mode) ? LookupScope::Kind::Folder : LookupScope::Kind::File;
    seen.stamp = FileStamp{qint64(info.st_size), ns(info.st_mtim), ns(info.st_ctim),
                           quint64(info.st_dev), quint64(info.st_ino)};
    return seen;
}

} // namespace

LookupScope::Look LookupScope::look(const QString& path)
{
    LookupScope* scope = inForce();
    if (!scope)
        return statOf(path, nullptr);
    if (const auto it = scope->m_looks.constFind(path); it != scope->m_looks.cend())
        return *it;
    const Look seen = statOf(path, &scope->m_folders);
    makeRoom(scope->m_looks, kMostLooks);
    scope->m_looks.insert(path, seen);
    return seen;
}

LookupScope::Look LookupScope::peek(const QString& path)
{
    LookupScope* scope = inForce();
    if (!scope)
        return statOf(path, nullptr);
    if (const auto it = scope->m_looks.constFind(path); it != scope->m_looks.cend())
        return *it;
    return statOf(path, &scope->m_folders);
}
#endif

QString LookupScope::currentFolder()
{
    LookupScope* scope = inForce();
    if (!scope)
        return QDir::currentPath();
    if (scope->m_currentFolder.isNull())
        scope->m_currentFolder = QDir::currentPath();
    return scope->m_currentFolder;
}

void LookupScope::written(const QString& path)
{
    LookupScope* scope = inForce();
    if (!scope)
        return;
    // A write is rare beside the looks (the log's lines, a list saved). One of a file named
    // drops what concerns that file, so that a run which writes its log keeps what it learnt of
    // its projects; any other drops everything.
    if (path.isEmpty())
        scope->forgetAll();
    else
        scope->forget(path);
}

void LookupScope::forget(const QString& path)
{
    m_looks.removeIf([&path](const auto& entry) { return sameName(entry.key(), path); });
    // A look-up that found nothing may find the file now, under any spelling.
    m_found.removeIf([&path](const auto& entry) {
        return sameName(entry.key(), path) || sameName(entry.value().path, path) ||
               entry.value().path.isEmpty();
    });
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString folder = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    m_listings.removeIf([&folder](const auto& entry) { return sameName(entry.key(), folder); });
    m_absent.clear();
}

void LookupScope::forgetAll()
{
    m_listings.clear();
    m_found.clear();
    m_looks.clear();
    m_absent.clear();
#ifdef Q_OS_UNIX
    // The program may have removed or replaced a folder it held open.
    m_folders.closeAll();
#endif
}
