#include "platform/FolderListing.h"

#include "platform/FsPath.h"
#include "platform/MareldoError.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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
#else
bool inOrder(const std::filesystem::path& a, const std::filesystem::path& b)
{
    return a.native() < b.native();
}
#endif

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

} // namespace

namespace FolderListings {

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

} // namespace FolderListings
