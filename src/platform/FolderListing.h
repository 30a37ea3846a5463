#pragma once

#include <QString>
#include <QStringList>

// One folder's files and subfolders, as full paths, each list sorted by name in byte order so that
// every system walks a tree the same way. Links to folders are left out of both lists, so that a
// walk cannot loop; links to files count as files.
struct FolderListing
{
    QStringList files;
    QStringList folders;
};

namespace FolderListings {

// Throws MareldoError with `source` when the folder cannot be listed.
FolderListing list(const QString& folder, const QString& source);

} // namespace FolderListings
