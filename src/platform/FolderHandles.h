#pragma once

#include <QByteArray>

#include <array>

#ifdef Q_OS_UNIX
struct stat;

// The last few folders a walk looked into, held open: a file is stat'd by its own name in its
// open folder, so the system walks one name rather than every folder above it again. Only while
// a look-up scope is in force, which owns it and closes the folders when it ends or when the
// program writes. A folder that cannot be opened is remembered as such and its files are stat'd
// by their whole path, so the answer and its error are the system's own either way.
class FolderHandles
{
public:
    FolderHandles() = default;
    ~FolderHandles();
    FolderHandles(const FolderHandles&) = delete;
    FolderHandles& operator=(const FolderHandles&) = delete;

    // stat() of an absolute path (the system's bytes), following links: 0, or the errno.
    int stat(const QByteArray& path, struct stat& info);
    void closeAll();

private:
    static constexpr int kNotOpened = -2;
    struct Held
    {
        QByteArray folder;
        int fd = kNotOpened; // -1 when it could not be opened
    };
    int handleOf(QByteArrayView folder);

    // A project's files lie in two or three folders (its own, one of classes, a shared one),
    // named in turn: a handful held, newest first, is enough and needs no table.
    static constexpr int kHeld = 6;
    std::array<Held, kHeld> m_held;
    int m_count = 0;
};
#endif
