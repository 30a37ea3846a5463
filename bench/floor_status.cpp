// The floor of `mareldo-cli status LIST`: the least work the question needs. It reads the list,
// reads each project file once, and stats every file the project names (modules and classes after
// the last ';', forms after the prefix, a form's .frx when it is there, and the compiled file),
// then sorts the projects by the rule the program uses: newest source against compiled file. Plain
// C++ and POSIX: no Qt, no letter-case lookups, no output log.
//
//   floor_status LIST.vbc
//
// Prints one line with the number of projects of each status, as `mareldo-cli status` names
// them, and the number of stats done; exit code 2 when the list cannot be read.

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Counts
{
    long upToDate = 0;   // nao_prec_compilar
    long stale = 0;      // compilavel
    long unverified = 0; // nao_verificado: no project file, or a file missing in a stale one
    long stats = 0;
};

std::optional<std::string> readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return out;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string withoutQuotes(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c != '"')
            out.push_back(c);
    }
    return out;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    }
    return true;
}

// A name from a project file joined to the project's folder, with '\' read as '/'.
std::string joined(const std::string& folder, std::string_view name)
{
    std::string path =
        !name.empty() && (name.front() == '\\' || name.front() == '/') ? std::string() : folder;
    for (const char c : name)
        path.push_back(c == '\\' ? '/' : c);
    return path;
}

// The last-modified time in nanoseconds, or nothing when no file is there.
std::optional<long long> mtime(const std::string& path, Counts& counts)
{
    ++counts.stats;
    struct stat st
    {
    };
    if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return std::nullopt;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec;
}

void checkProject(const std::string& projectPath, Counts& counts)
{
    const std::optional<std::string> text = readWhole(projectPath);
    if (!text) {
        ++counts.unverified;
        return;
    }
    const std::size_t slash = projectPath.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string("./") : projectPath.substr(0, slash + 1);

    std::vector<std::string> sources;
    std::string exeName;
    std::string path32;
    for (const std::string_view line : lines(*text)) {
        if (line.starts_with("Module=") || line.starts_with("Class=")) {
            const std::size_t semicolon = line.rfind(';');
            const std::string_view name =
                semicolon == std::string_view::npos ? line : line.substr(semicolon + 1);
            sources.push_back(joined(folder, trimmed(name)));
        } else if (line.starts_with("Form=")) {
            std::string form = joined(folder, line.substr(5));
            if (form.size() > 4 && startsWithNoCase(form.substr(form.size() - 4), ".frm")) {
                std::string frx = form.substr(0, form.size() - 1) + 'x';
                struct stat st
                {
                };
                ++counts.stats;
                if (stat(frx.c_str(), &st) == 0)
                    sources.push_back(std::move(frx));
            }
            sources.push_back(std::move(form));
        } else if (line.starts_with("ExeName32=")) {
            exeName = withoutQuotes(line.substr(10));
        } else if (line.starts_with("Path32=")) {
            path32 = withoutQuotes(line.substr(7));
        }
    }

    // As the program decides: a project whose newest source is newer than its compiled file (a
    // missing compiled file has no time at all) must be rebuilt, and cannot be when one of its
    // files is missing.
    bool missing = trimmed(exeName).empty();
    long long compiled = std::numeric_limits<long long>::min();
    if (!missing) {
        const std::string folderOfCompiled =
            path32.empty() ? folder : joined(folder, path32) + std::string("/");
        const std::optional<long long> time =
            mtime(joined(folderOfCompiled, trimmed(exeName)), counts);
        if (time)
            compiled = *time;
        else
            missing = true;
    }
    long long newest = std::numeric_limits<long long>::min();
    for (const std::string& source : sources) {
        const std::optional<long long> time = mtime(source, counts);
        if (!time)
            missing = true;
        else if (*time > newest)
            newest = *time;
    }
    if (newest <= compiled)
        ++counts.upToDate;
    else if (missing)
        ++counts.unverified;
    else
        ++counts.stale;
}

// The project paths of a list, prj01 to prjN in order of their numbers.
std::optional<std::vector<std::string>> readList(const std::string& listPath)
{
    const std::optional<std::string> text = readWhole(listPath);
    if (!text)
        return std::nullopt;
    std::map<long, std::string> byNumber;
    long count = 0;
    std::string section;
    for (const std::string_view raw : lines(*text)) {
        const std::string_view line = trimmed(raw);
        if (line.starts_with("[")) {
            section = std::string(line);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string value(trimmed(line.substr(equals + 1)));
        if (startsWithNoCase(section, "[DadosProjetos]") && startsWithNoCase(key, "Count"))
            count = std::stol(value);
        else if (startsWithNoCase(section, "[Projetos]") && startsWithNoCase(key, "prj") &&
                 key.size() > 3)
            byNumber[std::stol(std::string(key.substr(3)))] = value;
    }
    std::vector<std::string> paths;
    for (long i = 1; i <= count; ++i) {
        const auto it = byNumber.find(i);
        paths.push_back(it == byNumber.end() ? std::string() : it->second);
    }
    return paths;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor_status LIST.vbc\n");
        return 2;
    }
    const std::optional<std::vector<std::string>> projects = readList(argv[1]);
    if (!projects) {
        std::fprintf(stderr, "floor_status: cannot read %s\n", argv[1]);
        return 2;
    }
    Counts counts;
    for (const std::string& project : *projects)
        checkProject(project, counts);
    std::printf("projects %zu compilavel %ld nao_prec_compilar %ld nao_verificado %ld stats %ld\n",
                projects->size(), counts.stale, counts.upToDate, counts.unverified, counts.stats);
    return 0;
}
