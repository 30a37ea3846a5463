#include "platform/LookupScope.h"

#include "platform/FsPath.h"

#include <QDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>

#include <cerrno>
#endif

namespace {

LookupScope* outermost = nullptr;

// What one scope keeps is bounded, so that a walk over a list of 50,000 projects holds a few
// megabytes, not every file it saw: past the bound a table starts again. What is looked at more
// than once (the list, the log, a project's own folder) is looked at again once per bound.
constexpr qsizetype kMostLooks = 16384;
constexpr qsizetype kMostFound = 4096;
constexpr qsizetype kMostListings = 256;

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

void LookupScope::written()
{
    // A write is rare beside the looks (the log's lines, a list saved): everything goes, rather
    // than working out which texts and listings named the file.
    if (LookupScope* scope = inForce())
        scope->forgetAll();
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
