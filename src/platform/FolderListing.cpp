#include "platform/FolderListing.h"

#include "platform/FsPath.h"
#include "platform/MareldoError.h"
#include "platform/TextCodec.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#ifndef Q_OS_WIN
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

#ifdef Q_OS_WIN
// Windows names are UTF-16: a surrogate (a character beyond U+FFFF) must sort after every other
// code unit, as its code point does.
wchar_t orderKey(wchar_t unit)
{
    if (unit >= 0xD800 && unit < 0xE000)
        return static_cast<wchar_t>(unit + 0x2000);
    if (unit >= 0xE000)
        return static_cast<wchar_t>(unit - 0x800);
    return unit;
}

bool inOrder(const std::filesystem::path& a, const std::filesystem::path& b)
{
    const std::wstring& x = a.native();
    const std::wstring& y = b.native();
    return std::lexicographical_compare(
        x.begin(), x.end(), y.begin(), y.end(),
        [](wchar_t p, wchar_t q) { return orderKey(p) < orderKey(q); });
}

// In code point order, which is the byte order of UTF-8 names: a folder is searched in the same
// order on Linux and on Windows.
QStringList fullPaths(const QString& folder, std::vector<std::filesystem::path>& names)
{
    std::sort(names.begin(), names.end(), inOrder);
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QStringList paths;
    paths.reserve(static_cast<qsizetype>(names.size()));
    for (const auto& name : names)
        paths.append(prefix + FsPath::toQString(name));
    return paths;
}

#else
// The same for names as the system gives them: their bytes' order is UTF-8's.
QStringList fullPaths(const QString& folder, std::vector<QByteArray>& names)
{
    std::sort(names.begin(), names.end());
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QStringList paths;
    paths.reserve(static_cast<qsizetype>(names.size()));
    for (const QByteArray& name : names) {
        if (!TextCodec::isAscii(name)) {
            paths.append(prefix + QFile::decodeName(name));
            continue;
        }
        // Most names are ASCII: the path is made in one piece, not decoded and then joined.
        QString path(prefix.size() + name.size(), Qt::Uninitialized);
        QChar* out = std::copy(prefix.cbegin(), prefix.cend(), path.data());
        std::transform(name.cbegin(), name.cend(), out, [](char c) { return QLatin1Char(c); });
        paths.append(std::move(path));
    }
    return paths;
}
#endif

} // namespace

namespace FolderListings {

#ifndef Q_OS_WIN
// With the bare system calls: the entry's own type answers, and only a link or an entry of a file
// system that gives no type is stat'd; the names are sorted as bytes and made texts once. A search
// of 200,000 files: 807 M to 447 M instructions, 1.39 to 0.80 times the time of find -iname
// (medians of 11 alternating runs), with the extension test of WinPath::extension.
FolderListing list(const QString& folder, const QString& source)
{
    const auto failure = [&source](int error) {
        return MareldoError::fromSystem(std::error_code(error, std::generic_category()), source);
    };
    DIR* stream = ::opendir(FsPath::bytes(folder).constData());
    if (!stream)
        throw failure(errno);
    const int at = ::dirfd(stream);
    std::vector<QByteArray> files;
    std::vector<QByteArray> folders;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(stream);
        if (!entry)
            break;
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        unsigned char type = entry->d_type;
        struct stat info
        {
        };
        if (type == DT_UNKNOWN)
            type = ::fstatat(at, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                           S_ISLNK(info.st_mode)
                       ? DT_LNK
                   : S_ISDIR(info.st_mode) ? DT_DIR
                                           : DT_REG;
        if (type == DT_LNK) {
            // A link to a folder is not entered; a link to a file counts as that file; a link
            // that leads nowhere is nothing.
            if (::fstatat(at, entry->d_name, &info, 0) == 0 && !S_ISDIR(info.st_mode))
                files.push_back(name);
        } else if (type == DT_DIR) {
            folders.push_back(name);
        } else {
            files.push_back(name);
        }
    }
    const int error = errno;
    ::closedir(stream);
    if (error != 0)
        throw failure(error);
    return {fullPaths(folder, files), fullPaths(folder, folders)};
}
#else
FolderListing list(const QString& folder, const QString& source)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(FsPath::from(folder), error);
    if (error)
        throw MareldoError::fromSystem(error, source);

    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            throw MareldoError::fromSystem(error, source);
        const fs::directory_entry& entry = *it;
        std::error_code typeError;
        if (entry.is_symlink(typeError)) {
            // A link to a folder is not entered; a link to a file counts as that file.
            if (!entry.is_directory(typeError) && entry.exists(typeError))
                files.push_back(entry.path().filename());
        } else if (entry.is_directory(typeError)) {
            folders.push_back(entry.path().filename());
        } else {
            files.push_back(entry.path().filename());
        }
    }
    if (error)
        throw MareldoError::fromSystem(error, source);
    return {fullPaths(folder, files), fullPaths(folder, folders)};
}
#endif

} // namespace FolderListings
