#include "cli/FileIdentity.h"

#include "platform/FsPath.h"
#include "platform/PathLookup.h"
#include "platform/WinPath.h"

#include <filesystem>
#include <system_error>

FileIdentity::FileIdentity(const QString& path) : m_onDisk(PathLookup::locate(path))
{
    m_exists = !m_onDisk.isEmpty();
    if (m_exists) {
#ifdef Q_OS_UNIX
        m_stamp = FileStamps::of(m_onDisk);
#endif
        return;
    }
    m_onDisk = PathLookup::writeTarget(path);
    if (m_onDisk.isEmpty())
        m_onDisk = path; // a drive no prefix maps: only its text is known
}

bool FileIdentity::isSameFile(const FileIdentity& other) const
{
    if (m_exists != other.m_exists)
        return false;
    if (!m_exists)
        return WinPath::sameFileKey(m_onDisk) == WinPath::sameFileKey(other.m_onDisk);
    // The system's own identity of the file: a link or another spelling reaches the same one.
    // Cheaper than resolving every path whole, which a list of thousands of projects would feel.
    if (m_stamp && other.m_stamp)
        return m_stamp->device == other.m_stamp->device && m_stamp->inode == other.m_stamp->inode;
    std::error_code error;
    return std::filesystem::equivalent(FsPath::from(m_onDisk), FsPath::from(other.m_onDisk), error);
}
