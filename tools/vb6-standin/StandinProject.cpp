#include "StandinProject.h"

#include "FileBytes.h"
#include "LineCodec.h"
#include "WindowsPath.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The project file's own trimming of names: spaces only, not tabs.
std::string trimSpaces(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return {};
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// A referenced project's name loses every blank around it.
std::string trimBlanks(const std::string& text)
{
    constexpr std::string_view blanks = " \t\v\f";
    const std::size_t start = text.find_first_not_of(blanks);
    if (start == std::string::npos)
        return {};
    return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

std::string withoutQuotes(const std::string& text)
{
    std::string plain;
    for (const char c : text) {
        if (c != '"')
            plain.push_back(c);
    }
    return plain;
}

// The binary file VB keeps beside a source: form images, control and page property data. Empty
// for a source that has none.
std::string companionOf(const std::string& source)
{
    static constexpr std::array<std::array<std::string_view, 2>, 5> companions = {{
        {"frm", "frx"},
        {"ctl", "ctx"},
        {"pag", "pgx"},
        {"dob", "dox"},
        {"dsr", "dsx"},
    }};
    if (source.size() < 4 || source[source.size() - 4] != '.')
        return {};
    std::string extension = source.substr(source.size() - 3);
    for (char& c : extension)
        c = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    for (const auto& [own, companion] : companions) {
        if (extension == own)
            return source.substr(0, source.size() - 3) + std::string(companion);
    }
    return {};
}

std::string valueAfter(const std::string& line, std::string_view prefix)
{
    return line.starts_with(prefix) ? line.substr(prefix.size()) : std::string();
}

} // namespace

std::optional<StandinProject> StandinProject::read(const std::string& path)
{
    std::string bytes;
    if (!FileBytes::read(path, bytes))
        return std::nullopt;
    StandinProject project;
    // A project named relative to the current folder gets the full one.
    project.m_folder = WindowsPath::folderOf(WindowsPath::absolute(path));
    for (const std::string& line : LineCodec::splitLines(bytes))
        project.readLine(LineCodec::decodeLine(line));
    return project;
}

void StandinProject::readLine(const std::string& line)
{
    // Modules and classes read "Name; File": the file is what follows the last ";" of the line.
    for (const std::string_view prefix : {"Module=", "Class="}) {
        if (!line.starts_with(prefix))
            continue;
        const std::size_t semicolon = line.rfind(';');
        // VB always writes the ";"; without one the whole line stands for the name, as Mareldo
        // reads it too.
        const std::string name = semicolon == std::string::npos ? line : line.substr(semicolon + 1);
        addSource(WindowsPath::absolute(trimSpaces(name), m_folder));
        return;
    }
    if (line.starts_with("UserControl=")) {
        addSource(WindowsPath::absolute(trimSpaces(valueAfter(line, "UserControl=")), m_folder));
        return;
    }
    // VB writes the rest of the source kinds with quotes.
    for (const std::string_view prefix :
         {"PropertyPage=", "UserDocument=", "Designer=", "ResFile32="}) {
        if (line.starts_with(prefix)) {
            const std::string name = trimSpaces(withoutQuotes(valueAfter(line, prefix)));
            addSource(WindowsPath::absolute(name, m_folder));
            return;
        }
    }
    // A control project of the same group is an "Object=" line of this form too.
    for (const std::string_view prefix : {"Reference=*\\A", "Object=*\\A"}) {
        if (!line.starts_with(prefix))
            continue;
        // A drive that has no folder leads to no project.
        const std::string reference =
            WindowsPath::absolute(trimBlanks(valueAfter(line, prefix)), m_folder);
        if (!reference.empty())
            m_references.push_back(reference);
        return;
    }
    if (line.starts_with("Form=")) // a form's name is neither trimmed nor resolved
        addSource(WindowsPath::joined(m_folder, valueAfter(line, "Form=")));
    else if (line.starts_with("ExeName32="))
        m_exeName = withoutQuotes(valueAfter(line, "ExeName32="));
    else if (line.starts_with("Path32="))
        m_path32 = withoutQuotes(valueAfter(line, "Path32="));
    else if (line.starts_with("AutoIncrementVer="))
        m_countsRevisions = trimSpaces(valueAfter(line, "AutoIncrementVer=")) == "1";
}

void StandinProject::addSource(const std::string& source)
{
    m_sources.push_back(source);
    const std::string companion = companionOf(source);
    if (companion.empty())
        return;
    std::error_code error;
    const fs::path onDisk = WindowsPath::onDisk(companion);
    // A link there that leads nowhere is no absent companion: reading it fails the build.
    if (fs::is_regular_file(onDisk, error) || fs::is_symlink(fs::symlink_status(onDisk, error)))
        m_sources.push_back(companion);
}

std::string StandinProject::compiledFile() const
{
    if (trimSpaces(m_exeName).empty())
        return {};
    const std::string folder =
        m_path32.empty() ? m_folder : WindowsPath::absolute(m_path32, m_folder);
    return folder.empty() ? std::string() : WindowsPath::absolute(m_exeName, folder);
}

bool StandinProject::isBuiltFromItsSources() const
{
    const std::string compiled = compiledFile();
    std::error_code error;
    const auto built = fs::last_write_time(WindowsPath::onDisk(compiled), error);
    if (compiled.empty() || error)
        return false;
    for (const std::string& source : m_sources) {
        // A source that cannot be read says nothing of the compiled file's age.
        const auto changed = fs::last_write_time(WindowsPath::onDisk(source), error);
        if (!error && changed > built)
            return false;
    }
    return true;
}
