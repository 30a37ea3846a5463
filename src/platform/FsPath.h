#pragma once

#include <QFile>
#include <QString>

#include <filesystem>

// Conversions between Qt's path texts and std::filesystem paths, in the file system's own encoding.
namespace FsPath {

inline std::filesystem::path from(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

#ifndef Q_OS_WIN
// The bytes the system calls take for a path: Qt takes file names on Unix for UTF-8 whatever the
// locale.
inline QByteArray bytes(const QString& path)
{
    return path.toUtf8();
}
#endif

inline QString toQString(const std::filesystem::path& path)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

} // namespace FsPath
