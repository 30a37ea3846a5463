#pragma once

#include <QString>

// Paths with the meaning Windows gives them, on any system. Project files, list files and command
// lines come from Windows: "\" and "/" both separate, letter case does not tell files apart, and
// a drive letter names a folder of the Wine prefix. Paths the program computes use the native
// separator; texts kept as read are looked up through locate().
namespace WinPath {

inline bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}
bool hasDriveLetter(const QString& text);
bool startsWithSeparator(const QString& text);
QString toNative(const QString& text);

// The folder a drive letter stands for: the Wine prefix's dosdevices link ($WINEPREFIX, default
// ~/.wine) on POSIX. Empty when the drive is not mapped.
QString driveRoot(QChar letter);

// The Wine prefix: $WINEPREFIX, or ~/.wine.
QString winePrefix();

// The path as a program under Wine names it: the drive whose folder (the prefix's dosdevices
// links) is the longest one holding the path, then the rest with "\" (Z: is "/" as a rule).
// Empty when no drive holds it.
QString toWindowsPath(const QString& text);

// The text made absolute against `base` (a folder) without touching the disk: a drive letter maps
// through driveRoot(), a leading separator starts at the root of base's drive, "." and ".." are
// collapsed. Empty when a drive letter has no mapping.
QString absolute(const QString& text, const QString& base);
// The same against the current folder.
QString absolute(const QString& text);

// The path of the file or folder the text names as the file system stores it, or empty when there
// is none. Where the exact path is missing each component is matched without regard to case:
// an exact match wins, among several others the first in byte order.
QString locate(const QString& text);
// The same when the text, as spelled, was just found missing: only other letter cases are
// looked for.
QString locateInOtherCase(const QString& text);

// Where a write to the text goes: the file as the system stores it when there is one; otherwise
// the name as given inside its folder as the system stores that. Empty when a drive letter has
// no mapping.
QString writeTarget(const QString& text);

// A name starting with "." counts as hidden, as the system's hidden attribute would.
bool isHiddenName(const QString& name);

// A key under which names Windows takes for one file are equal: letter case and the kind of
// separator aside. For names already made absolute.
QString sameFileKey(const QString& text);
// The last component of the text, after either separator.
QString fileNamePart(const QString& text);
// The text after the last "." of the last component, without the dot; empty when there is none.
QString extension(const QString& text);

// The folder the text names, as locate() finds it; empty when no folder is there.
QString locateFolder(const QString& text);

bool fileExists(const QString& text);
bool folderExists(const QString& text);

// The name of the file at the path as the file system stores it, without its folder; empty when
// no file is there, the path names a folder, or the file is hidden.
QString storedFileName(const QString& text);

// While one lives, what the look-ups learn of the disk is taken as it was when first seen: a
// folder listed to match a name in other letter case is not listed or looked at again, and the
// last path looked up is not looked up again. One project's reading sees its folders once. An
// inner scope shares the outer one's view. One thread only, as the rest of this namespace.
class LookupScope
{
public:
    LookupScope();
    ~LookupScope();
    LookupScope(const LookupScope&) = delete;
    LookupScope& operator=(const LookupScope&) = delete;
};

} // namespace WinPath
