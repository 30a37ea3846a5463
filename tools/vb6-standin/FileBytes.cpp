/*
 * Reads and writes whole files as raw bytes, with each path text first resolved by WindowsPath.
 * Appending and replacing share one writer and differ only in the open mode.
 */
#include "FileBytes.h"

#include "WindowsPath.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace FileBytes {

namespace {

bool write(const std::string& path, const std::string& bytes, std::ios::openmode mode)
{
    std::ofstream out(WindowsPath::writeTarget(path), std::ios::binary | mode);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a write that fails only then is counted in the
    // result.
    out.close();
    return static_cast<bool>(out);
}

} // namespace

bool read(const std::string& path, std::string& bytes)
{
    if (path.empty())
        return false;
    const std::filesystem::path file = WindowsPath::onDisk(path);
    std::error_code error;
    // Checked before opening, because opening a pipe can already block.
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool append(const std::string& path, const std::string& bytes)
{
    return write(path, bytes, std::ios::app);
}

bool replace(const std::string& path, const std::string& bytes)
{
    return write(path, bytes, std::ios::trunc);
}

} // namespace FileBytes
