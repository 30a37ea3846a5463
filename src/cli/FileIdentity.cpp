#include "cli/FileIdentity.h"

#include "platform/FsPath.h"
#include "platform/PathLookup.h"
#include "platform/WinPath.h"

#include <filesystem>
#include <system_error>

FileIdentity::FileIdentity(const QString& path) : m_onDisk(PathLookup::locate(path))
{
    m_exists = !m_onDisk.isEmpty();
    if (m_exists)
        return;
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
    std::error_code error;
    return std::filesystem::equivalent(FsPath::from(m_onDisk), FsPath::from(other.m_onDisk), error);
}
