#pragma once

#include <filesystem>
#include <string>

// Path texts with the meaning Windows gives them, on any system. Project files and command lines
// come from Windows: "\" and "/" both separate and names match in any letter case; elsewhere a
// drive letter names a folder of the Wine prefix ($WINEPREFIX, or ~/.wine). Texts are UTF-8.
namespace WindowsPath {

// The text made absolute against the folder `base`, "." and ".." collapsed, with the system's
// separator: a name with a drive letter stands as written, one with a leading separator starts
// at the root of base's drive. Empty when a drive letter has no folder.
std::string absolute(const std::string& text, const std::string& base);
// The same against the current folder.
std::string absolute(const std::string& text);

// The folder holding the file an absolute text names.
std::string folderOf(const std::string& text);
// The text with a name appended as it stands (neither trimmed nor collapsed).
std::string joined(const std::string& folder, const std::string& name);

// The file or folder the text names as the system stores it; when nothing is there, the path of
// the text as spelled, which the caller then finds missing (an empty one on a drive that has no
// folder).
std::filesystem::path onDisk(const std::string& text);
// Where a write to the text goes: the file as stored when there is one, else the name inside its
// folder as stored.
std::filesystem::path writeTarget(const std::string& text);

std::filesystem::path toPath(const std::string& text);
std::string toText(const std::filesystem::path& path);

} // namespace WindowsPath
