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
// The bytes the system calls take for a path. Qt takes file names on Unix for UTF-8 whatever the
// locale; its own encodeName() says the same through a slower, general road,
// and every file of every project passes here. A short ASCII path stays on the stack.
class Bytes
{
public:
    explicit Bytes(const QString& path)
    {
        const qsizetype n = path.size();
        if (n < kInline) {
            const auto* units = path.utf16();
            qsizetype i = 0;
            for (; i < n && units[i] < 0x80; ++i)
                m_inline[i] = static_cast<char>(units[i]);
            if (i == n) {
                m_inline[n] = '\0';
                return;
            }
        }
        m_heap = path.toUtf8();
        m_data = m_heap.constData();
    }
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;

    const char* constData() const { return m_data; }

private:
    static constexpr qsizetype kInline = 1024;
    char m_inline[kInline];
    QByteArray m_heap;
    const char* m_data = m_inline;
};

inline Bytes bytes(const QString& path)
{
    return Bytes(path);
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
