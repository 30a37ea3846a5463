#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The file version of a Windows program or library: the fixed part of its VS_VERSIONINFO
// resource, read from the PE file itself, so that it can be told on any system.
class PeVersion
{
public:
    // "6.0.97.82": the four parts of the file version.
    static std::optional<QString> fileVersion(const QString& path);
    // The same from the file's bytes.
    static std::optional<QString> fromBytes(const QByteArray& bytes);
    // Whether the bytes begin as a Windows program file does ("MZ", then a "PE" header).
    static bool isProgramFile(const QByteArray& bytes);
};
