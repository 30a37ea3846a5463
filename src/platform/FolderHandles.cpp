#include "platform/FolderHandles.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

#ifdef O_PATH
// Only a handle to look in: no read right on the folder needed.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

} // namespace

FolderHandles::~FolderHandles()
{
    closeAll();
}

void FolderHandles::closeAll()
{
    for (int i = 0; i < m_count; ++i) {
        if (m_held[i].fd >= 0)
            ::close(m_held[i].fd);
        m_held[i] = Held{};
    }
    m_count = 0;
}

int FolderHandles::handleOf(QByteArrayView folder)
{
    for (int i = 0; i < m_count; ++i) {
        if (QByteArrayView(m_held[i].folder) == folder) {
            // Newest first, so the folder a project names most is found at once.
            std::rotate(m_held.begin(), m_held.begin() + i, m_held.begin() + i + 1);
            Held& held = m_held[0];
            if (held.fd == kNotOpened) {
                const QByteArray name = folder.isEmpty() ? QByteArray("/") : held.folder;
                held.fd = ::open(name.constData(), kFolderFlags);
            }
            return held.fd;
        }
    }
    if (m_count == kHeld) {
        if (m_held[kHeld - 1].fd >= 0)
            ::close(m_held[kHeld - 1].fd);
        --m_count;
    }
    std::move_backward(m_held.begin(), m_held.begin() + m_count, m_held.begin() + m_count + 1);
    // A folder is opened the second time it is asked for: one file looked at in a folder (the
    // list's projects, read before their folders) costs an open more than it spares.
    m_held[0] = Held{folder.toByteArray(), kNotOpened};
    ++m_count;
    return kNotOpened;
}

int FolderHandles::stat(const QByteArray& path, struct stat& info)
{
    const qsizetype slash = path.lastIndexOf('/');
    const char* name = path.constData() + slash + 1;
    const bool plain = slash < 0 || *name == '\0';
    const int at = plain ? -1 : handleOf(QByteArrayView(path).first(slash));
    const int done = at >= 0 ? ::fstatat(at, name, &info, 0) : ::stat(path.constData(), &info);
    return done == 0 ? 0 : errno;
}
#endif
