#include "TextFile.h"

#include "MareldoError.h"
#include "TextCodec.h"
#include "WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

#ifdef Q_OS_UNIX
#include "FsPath.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

#ifndef Q_OS_UNIX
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
#endif

#ifdef Q_OS_UNIX
namespace {

// The whole file through the bare system calls: QFile asks the system about an open file three
// times over, and every project file of a list is read. Nothing, with `error` set, when it
// cannot be read; a folder opens but does not read.
std::optional<QByteArray> readWhole(const QString& path, int& error)
{
    const int fd = ::open(FsPath::bytes(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    QByteArray bytes;
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size())
            bytes.resize(std::max<qsizetype>(16384, size * 2));
        const ssize_t count = ::read(fd, bytes.data() + size, std::size_t(bytes.size() - size));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0)
            break;
        size += count;
    }
    ::close(fd);
    bytes.truncate(size);
    return bytes;
}

} // namespace
#endif

namespace TextFile {

QByteArray readAll(const QString& path, const QString& source)
{
#ifdef Q_OS_UNIX
    // Most names are spelled as stored: they open at once. Only a name that does not is looked
    // up without regard to case.
    int error = ENOENT;
    const QString exact = WinPath::absolute(path);
    if (!path.isEmpty() && !exact.isEmpty()) {
        if (auto bytes = readWhole(exact, error))
            return *std::move(bytes);
    }
    if (error == ENOENT || error == ENOTDIR) {
        const QString onDisk = WinPath::locate(path);
        if (onDisk.isEmpty())
            error = ENOENT;
        else if (auto bytes = readWhole(onDisk, error))
            return *std::move(bytes);
    }
    throw MareldoError::fromSystem(std::error_code(error, std::generic_category()), source);
#else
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
#endif
}

QStringList readLines(const QString& path, const QString& source)
{
    const QByteArray bytes = readAll(path, source);
    const QList<QByteArrayView> views = TextCodec::splitLineViews(bytes);
    QStringList lines;
    lines.reserve(views.size());
    for (const QByteArrayView line : views)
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
