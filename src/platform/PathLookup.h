#pragma once

#include <QString>

// Files and folders looked up as Windows finds them on a file system that tells letter case
// apart. Where the exact path is missing each component is matched without regard to case: an
// exact match wins, among several others the first in byte order. A LookupScope in force keeps
// what the look-ups learn for the rest of its operation.
namespace PathLookup {

// The path of the file or folder the text names as the file system stores it, or empty when there
// is none.
QString locate(const QString& text);
// The same when the text, as spelled, was just found missing: only other letter cases are
// looked for.
QString locateInOtherCase(const QString& text);

// Where a write to the text goes: the file as the system stores it when there is one; otherwise
// the name as given inside its folder as the system stores that. Empty when a drive letter has
// no mapping.
QString writeTarget(const QString& text);

// The folder the text names, as locate() finds it; empty when no folder is there.
QString locateFolder(const QString& text);

bool fileExists(const QString& text);
bool folderExists(const QString& text);

// Whether the text names a link that leads nowhere (a name there, but no file or folder).
bool isBrokenLink(const QString& text);

// The name of the file at the path as the file system stores it, without its folder; empty when
// no file is there, the path names a folder, or the file is hidden.
QString storedFileName(const QString& text);

} // namespace PathLookup
