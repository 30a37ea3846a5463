#pragma once

#include <QString>

// The Wine prefix, where drive letters have their folders on POSIX.
namespace WinePrefix {

// $WINEPREFIX, or ~/.wine.
QString path();

// The folder a drive letter stands for: the prefix's dosdevices link on POSIX. Empty when the
// drive is not mapped.
QString driveRoot(QChar letter);

// The path as a program under Wine names it: the drive whose folder (the prefix's dosdevices
// links) is the longest one holding the path, then the rest with "\" (Z: is "/" as a rule).
// Empty when no drive holds it.
QString toWindowsPath(const QString& text);

} // namespace WinePrefix
