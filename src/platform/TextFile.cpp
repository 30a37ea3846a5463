/*
 * Reads whole files of limited size, splits them into decoded lines and appends encoded lines,
 * turning failures into MareldoError with the caller's `source`. Both readers go through
 * readBytes(), which finds the file, accepts only a regular one and applies the size limit;
 * `firstPart` decides whether a larger file is cut or refused. On Unix the name is tried as
 * spelled before any look-up, while elsewhere the look-up comes first. Appending runs from text
 * through encodedLine() to appendBytes(), so a caller with several encoded lines can write them in
 * one go.
 */
#include "platform/TextFile.h"

#include "platform/LookupScope.h"
#include "platform/MareldoError.h"
#include "platform/PathLookup.h"
#include "platform/TextCodec.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

#ifdef Q_OS_UNIX
#include "platform/FsPath.h"

#include <fcntl.h>
#include <sys/stat.h>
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
        // An empty code tests false, which makes fail() fall back to DeviceIoError.
        return {};
    case QFileDevice::PermissionsError:
        return std::make_error_code(std::errc::permission_denied);
    default:
        return std::make_error_code(std::errc::io_error);
    }
}

[[noreturn]] void fail(const QFile& file, const QString& path, const QString& source)
{
    // Looked up again so that a file that is not there is reported as missing, whatever QFile
    // recorded.
    if (PathLookup::locate(path).isEmpty())
        throw MareldoError::fromSystem(std::make_error_code(std::errc::no_such_file_or_directory),
                                       source);
    const std::error_code code = codeOf(file);
    throw MareldoError(code ? code.value() : ErrorNumber::DeviceIoError, source,
                       file.errorString().isEmpty() ? MareldoError::describe(code)
                                                    : file.errorString());
}

} // namespace
#endif

#ifdef Q_OS_UNIX
namespace {

// Why a file that opened is not read, beyond what errno can say.
enum class Refusal { None, NotAFile, TooLarge };

// The whole file through the bare system calls: QFile asks the system about an open file three
// times over, and every project file of a list is read. Nothing, with `error` or `refusal` set,
// when it cannot be read. The open does not wait: a pipe with no writer would block it.
std::optional<QByteArray> readWhole(const QString& path, int& error, Refusal& refusal,
                                    bool firstPart)
{
    // O_CLOEXEC keeps the descriptor from programs started while the file is open.
    const int fd = ::open(FsPath::bytes(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    // Zeroed, so that after a failed fstat() the mode is no regular file's and the refusal is
    // NotAFile.
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        (info.st_size > TextFile::kMaxReadBytes && !firstPart)) {
        refusal = S_ISREG(info.st_mode) ? Refusal::TooLarge : Refusal::NotAFile;
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    qsizetype size = 0;
    for (;;) {
        // The buffer grows 16384, 32768 and so on up to the limit plus one byte. That extra byte
        // is what reveals a file over the limit, and since the loop ends once it is filled, read()
        // is never asked for zero bytes, which would look like the end of the file.
        if (size == bytes.size())
            bytes.resize(std::min<qsizetype>(std::max<qsizetype>(16384, size * 2),
                                             TextFile::kMaxReadBytes + 1));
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
        if (size > TextFile::kMaxReadBytes && firstPart) {
            size = TextFile::kMaxReadBytes;
            break;
        }
        if (size > TextFile::kMaxReadBytes) { // it grew while being read
            refusal = Refusal::TooLarge;
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    // Drops the unused tail of the buffer, and the byte past the limit when the file was cut.
    bytes.truncate(size);
    return bytes;
}

} // namespace
#endif

namespace TextFile {

QString notAFileText()
{
    return QStringLiteral("not a file");
}

QString tooLargeText()
{
    // The figure repeats kMaxReadBytes, so the two must change together.
    return QStringLiteral("larger than 64 MB");
}

namespace {

QByteArray readBytes(const QString& path, const QString& source, bool firstPart)
{
#ifdef Q_OS_UNIX
    // Most names are spelled as stored: they open at once. Only a name that does not is looked
    // up without regard to case.
    int error = ENOENT;
    Refusal refusal = Refusal::None;
    const QString exact = WinPath::absolute(path);
    // With an empty path or no absolute form, `error` keeps its initial ENOENT and the look-up
    // below still runs.
    if (!path.isEmpty() && !exact.isEmpty()) {
        if (auto bytes = readWhole(exact, error, refusal, firstPart))
            return *std::move(bytes);
    }
    // Only a missing name or folder is worth a look-up: after a refusal or an error such as
    // EACCES, the name as spelled has already led somewhere.
    if (refusal == Refusal::None && (error == ENOENT || error == ENOTDIR)) {
        const QString onDisk = PathLookup::locate(path);
        if (onDisk.isEmpty())
            error = ENOENT;
        else if (auto bytes = readWhole(onDisk, error, refusal, firstPart))
            return *std::move(bytes);
    }
    // Refusals are tested before `error`, which a refusal leaves at its earlier value, such as
    // ENOENT.
    if (refusal == Refusal::NotAFile)
        throw MareldoError(ErrorNumber::PathFileAccess, source, notAFileText());
    if (refusal == Refusal::TooLarge)
        throw MareldoError(ErrorNumber::OutOfMemory, source, tooLargeText());
    throw MareldoError::fromSystem(std::error_code(error, std::generic_category()), source);
#else
    const QString onDisk = PathLookup::locate(path);
    QFile file(onDisk.isEmpty() ? path : onDisk);
    if (!onDisk.isEmpty() && !QFileInfo(onDisk).isFile())
        throw MareldoError(ErrorNumber::PathFileAccess, source, notAFileText());
    if (!onDisk.isEmpty() && QFileInfo(onDisk).size() > kMaxReadBytes && !firstPart)
        throw MareldoError(ErrorNumber::OutOfMemory, source, tooLargeText());
    // When nothing was found the file is not opened; it only serves fail() as an argument.
    if (onDisk.isEmpty() || !file.open(QIODevice::ReadOnly))
        fail(file, path, source);
    QByteArray bytes = file.read(kMaxReadBytes);
    if (file.error() != QFileDevice::NoError)
        fail(file, path, source);
    return bytes;
#endif
}

} // namespace

QByteArray readAll(const QString& path, const QString& source)
{
    return readBytes(path, source, false);
}

QStringList readLines(const QString& path, const QString& source)
{
    // Must stay alive until the loop ends, as the views point into it. A file cut at the limit can
    // end in a partial line.
    const QByteArray bytes = readBytes(path, source, true);
    const QList<QByteArrayView> views = TextCodec::splitLineViews(bytes);
    QStringList lines;
    lines.reserve(views.size());
    // Decoding line by line lets UTF-8 and ANSI lines stand in one file.
    for (const QByteArrayView line : views)
        lines.append(TextCodec::decodeLine(line));
    return lines;
}

void appendLine(const QString& path, const QString& text, const QString& source)
{
    appendBytes(path, encodedLine(text), source);
}

QByteArray encodedLine(const QString& text)
{
    return TextCodec::encodeLine(text) + "\r\n";
}

void appendBytes(const QString& path, const QByteArray& bytes, const QString& source)
{
    const QString target = PathLookup::writeTarget(path);
    // Declared before `file`, so it is destroyed only after the file has been closed.
    const LookupScope::Writing writing(target);
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw MareldoError(ErrorNumber::PathFileAccess, source, file.errorString());
    // write() may only fill QFile's buffer, so a full disk can first show at the flush; the
    // destructor's own flush could not report it.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw MareldoError(ErrorNumber::DiskFull, source, file.errorString());
}

} // namespace TextFile
