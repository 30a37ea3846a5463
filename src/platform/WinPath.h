#pragma once

#include <QString>

// Path texts with the meaning Windows gives them, on any system. Project files, list files and
// command lines come from Windows: "\" and "/" both separate, and a drive letter names a folder
// of the Wine prefix (WinePrefix). Paths the program computes use the native separator; texts
// kept as read are looked up on disk through PathLookup. Nothing here touches the disk but
// absolute(), which may ask for the current folder and a drive's folder.
namespace WinPath {

inline bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}
bool hasDriveLetter(const QString& text);
bool startsWithSeparator(const QString& text);
QString toNative(const QString& text);

// The text made absolute against `base` (a folder) without looking files up: a drive letter maps
// through WinePrefix::driveRoot(), a leading separator starts at the root of base's drive, "." and
// ".." are collapsed. Empty when a drive letter has no mapping.
QString absolute(const QString& text, const QString& base);
// The same against the current folder.
QString absolute(const QString& text);

// What two paths of one file share by these rules: the text made absolute (as absolute() does),
// with one separator and one letter case. Paths whose keys differ may still meet through a link.
QString sameFileKey(const QString& text);

// A name starting with "." counts as hidden, as the system's hidden attribute would.
bool isHiddenName(const QString& name);

// The last component of the text, after either separator.
QString fileNamePart(const QString& text);
// The text after the last "." of the last component, without the dot; empty when there is none.
QString extension(const QString& text);

} // namespace WinPath
