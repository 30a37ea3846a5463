#pragma once

// What the fuzz targets share: a scratch folder made once per process, plain file writes, line
// splitting written apart from the program's own, and the check that stops a run.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace Fuzz {

// Stops the run when an expectation does not hold; libFuzzer keeps the input that did it.
inline void check(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    __builtin_trap();
}

// A folder of our own for the whole process, removed when the process ends normally. Making
// it once keeps each input cheap; every target lays out what it needs below it.
inline const QDir& scratch()
{
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        auto made = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                    QStringLiteral("/mareldo-fuzz-XXXXXX"));
        check(made->isValid(), "scratch folder");
        return made;
    }();
    static const QDir root(dir->path());
    return root;
}

inline QString scratchPath(const QString& relative)
{
    return scratch().filePath(relative);
}

// Writes the bytes as they are, replacing what was there (the same file, not a new one).
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "open for writing");
    check(file.write(bytes) == bytes.size(), "write");
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Lines as a Windows text reader takes them: CR, LF and CRLF each end one line, and a final line
// end starts no further line.
inline QList<QByteArray> lines(const QByteArray& bytes)
{
    QList<QByteArray> result;
    QByteArray current;
    bool open = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            result.append(current);
            current.clear();
            open = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            continue;
        }
        current.append(c);
        open = true;
    }
    if (open)
        result.append(current);
    return result;
}

// A copy of the input.
inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace Fuzz
