#include "WindowsPath.h"

#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

#ifndef _WIN32
bool hasDriveLetter(const std::string& text)
{
    const auto letter = static_cast<unsigned char>(text.empty() ? 0 : text[0]);
    return text.size() >= 2 && text[1] == ':' &&
           ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'));
}

// The folder a drive letter stands for: the prefix's dosdevices link. Empty when the drive has
// none.
std::string driveRoot(char letter)
{
    const char* prefix = std::getenv("WINEPREFIX");
    const char* home = std::getenv("HOME");
    std::string folder = prefix && *prefix ? prefix : std::string(home ? home : "") + "/.wine";
    const char lower = letter >= 'A' && letter <= 'Z' ? char(letter + 32) : letter;
    std::error_code error;
    const fs::path link = fs::path(folder) / "dosdevices" / std::string{lower, ':'};
    if (!fs::is_directory(link, error))
        return {};
    const fs::path root = fs::canonical(link, error);
    return error ? std::string() : root.string();
}

// `rest` joined to `root` with "." and ".." collapsed as Windows collapses them: ".." at the root
// stays at the root, so a path never climbs out of its drive.
std::string collapsed(const std::string& root, const std::string& rest)
{
    std::vector<std::string_view> parts;
    const std::string_view text(rest);
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = start;
        while (end < text.size() && !isSeparator(text[end]))
            ++end;
        const std::string_view part = text.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string path = root;
    for (const std::string_view part : parts) {
        if (path.empty() || path.back() != '/')
            path += '/';
        path += part;
    }
    return path;
}

// The code point's lower case, for the scripts a project's names are written in: Latin, Greek
// and Cyrillic. Anything else compares as it is.
char32_t lowerCase(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 32;
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c % 2 == 0 ? c + 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return c % 2 == 1 ? c + 1 : c;
    if (c == 0x178)
        return 0xFF;
    if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return c;
}

// The name in lower case, code point by code point; bytes that are no UTF-8 stay as they are.
std::u32string folded(const std::string& name)
{
    std::u32string text;
    for (std::size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool whole = i + length <= name.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(name[i + k]);
            whole = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!whole) {
            text.push_back(lead);
            ++i;
            continue;
        }
        text.push_back(lowerCase(code));
        i += length;
    }
    return text;
}

// The entry of `folder` named `name` in another letter case; among several, the first in byte
// order.
std::optional<std::string> matchInFolder(const fs::path& folder, const std::string& name)
{
    const std::u32string wanted = folded(name);
    std::optional<std::string> best;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (folded(entry) == wanted && (!best || entry < *best))
            best = entry;
    }
    return best;
}

// What an absolute path names in other letter case, each missing component matched on the way
// from the root.
std::optional<fs::path> inOtherCase(const std::string& path)
{
    fs::path current("/");
    std::error_code error;
    std::size_t start = 1;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (fs::exists(current / part, error)) {
            current /= part;
            continue;
        }
        const std::optional<std::string> match = matchInFolder(current, part);
        if (!match)
            return std::nullopt;
        current /= *match;
    }
    return current;
}
#endif

} // namespace

namespace WindowsPath {

#ifdef _WIN32
std::string absolute(const std::string& text, const std::string& base)
{
    // The system's own rules: a drive letter replaces the base, a leading separator keeps its
    // drive.
    const fs::path joined = toPath(base) / toPath(text);
    std::error_code error;
    const fs::path full = fs::absolute(joined, error);
    return toText((error ? joined : full).lexically_normal());
}

std::string absolute(const std::string& text)
{
    std::error_code error;
    return absolute(text, toText(fs::current_path(error)));
}

fs::path onDisk(const std::string& text)
{
    // The file system matches names in any letter case itself.
    return toPath(absolute(text));
}

fs::path writeTarget(const std::string& text)
{
    return onDisk(text);
}

fs::path toPath(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string toText(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
#else
std::string absolute(const std::string& text, const std::string& base)
{
    if (hasDriveLetter(text)) {
        const std::string root = driveRoot(text[0]);
        return root.empty() ? std::string() : collapsed(root, text.substr(2));
    }
    if (hasDriveLetter(base)) {
        const std::string root = driveRoot(base[0]);
        if (root.empty())
            return {};
        return collapsed(root, !text.empty() && isSeparator(text[0]) ? text
                                                                     : base.substr(2) + '/' + text);
    }
    if (!text.empty() && isSeparator(text[0]))
        return collapsed("/", text);
    if (!base.empty() && isSeparator(base[0]))
        return collapsed("/", base + '/' + text);
    std::error_code error;
    return collapsed("/", fs::current_path(error).string() + '/' + base + '/' + text);
}

std::string absolute(const std::string& text)
{
    std::error_code error;
    return absolute(text, fs::current_path(error).string());
}

fs::path onDisk(const std::string& text)
{
    const std::string path = absolute(text);
    if (path.empty())
        return {}; // a drive without a folder: nothing opens there
    std::error_code error;
    if (fs::exists(path, error))
        return path;
    return inOtherCase(path).value_or(path);
}

fs::path writeTarget(const std::string& text)
{
    const fs::path found = onDisk(text);
    std::error_code error;
    if (found.empty() || fs::exists(found, error))
        return found;
    return onDisk(folderOf(toText(found))) / found.filename();
}

fs::path toPath(const std::string& text)
{
    return fs::path(text);
}

std::string toText(const fs::path& path)
{
    return path.string();
}
#endif

std::string folderOf(const std::string& text)
{
    return toText(toPath(text).parent_path());
}

std::string joined(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && isSeparator(folder.back()))
        return folder + name;
    return folder + static_cast<char>(fs::path::preferred_separator) + name;
}

} // namespace WindowsPath
