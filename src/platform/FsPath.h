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

inline QString toQString(const std::filesystem::path& path)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

} // namespace FsPath
