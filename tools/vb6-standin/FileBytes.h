#pragma once

#include <string>

// Whole files read and lines appended, by path texts looked up as WindowsPath finds them.
namespace FileBytes {

// The bytes of the regular file the text names; false when there is none or it cannot be read
// (a pipe or a device is never read: it could block or never end).
bool read(const std::string& path, std::string& bytes);

// Appends the bytes to the file, creating it; opened for each call and never truncated, as the
// file may gather other programs' lines too. False when it cannot be written.
bool append(const std::string& path, const std::string& bytes);

// Writes the file anew with the bytes; false when it cannot be written.
bool replace(const std::string& path, const std::string& bytes);

} // namespace FileBytes
