#include "FolderListing.h"

#include "FsPath.h"
#include "MareldoError.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

QStringList fullPaths(const QString& folder, std::vector<std::filesystem::path>& names)
{
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return a.native() < b.native(); });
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
