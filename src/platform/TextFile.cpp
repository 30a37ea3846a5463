#include "TextFile.h"

#include "MareldoError.h"
#include "TextCodec.h"
#include "WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

std::error_code codeOf(const QFile& file)
{
    // QFile keeps no errno; map what it tells to the nearest system condition.
    switch (file.error()) {
    case QFileDevice::NoError:
        return {};
    case QFileDevice::PermissionsError:
        return std::make_error_code(std::errc::permission_denied);
    default:
        return std::make_error_code(std::errc::io_error);
    }
}

[[noreturn]] void fail(const QFile& file, const QString& path, const QString& source)
{
    if (WinPath::locate(path).isEmpty())
        throw MareldoError::fromSystem(std::make_error_code(std::errc::no_such_file_or_directory),
                                       source);
    const std::error_code code = codeOf(file);
    throw MareldoError(code ? code.value() : 57, source,
                       file.errorString().isEmpty() ? MareldoError::describe(code)
                                                    : file.errorString());
}

} // namespace

namespace TextFile {

QByteArray readAll(const QString& path, const QString& source)
{
    const QString onDisk = WinPath::locate(path);
    QFile file(onDisk.isEmpty() ? path : onDisk);
    if (!onDisk.isEmpty() && QFileInfo(onDisk).isDir())
        throw MareldoError::fromSystem(std::make_error_code(std::errc::is_a_directory), source);
    if (onDisk.isEmpty() || !file.open(QIODevice::ReadOnly))
        fail(file, path, source);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(file, path, source);
    return bytes;
}

QStringList readLines(const QString& path, const QString& source)
{
    QStringList lines;
    for (const QByteArray& line : TextCodec::splitLines(readAll(path, source)))
        lines.append(TextCodec::decodeLine(line));
    return lines;
}

void appendLine(const QString& path, const QString& text, const QString& source)
{
    QFile file(WinPath::writeTarget(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw MareldoError(75, source, file.errorString());
    const QByteArray bytes = TextCodec::encodeLine(text) + "\r\n";
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw MareldoError(61, source, file.errorString());
}

} // namespace TextFile
