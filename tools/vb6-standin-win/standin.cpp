// The stand-in compiler as a Windows program, for tests that run builds under Wine:
//
//   VB6.EXE /make PROJECT /out LOG
//
// It does what tools/vb6-standin does, with the standard library alone, so that it builds with
// the mingw-w64 cross compiler and nothing else:
//
//   x86_64-w64-mingw32-g++ -O2 -static -o VB6.EXE standin.cpp
//
// It reads the project, checks its sources, writes the compiled file and appends its report to
// LOG, as VB6 would (an empty line first, the build named by its ExeName32, a compile error with
// the source's full path and the code view's line). Markers in a source steer it: STANDIN:FAIL
// gives a compile error at that line, STANDIN:LANG=de or =es reports in German or Spanish,
// STANDIN:SLEEP=MS waits first, STANDIN:HANG never ends, STANDIN:CHILD first starts a copy of
// itself that never ends (`VB6.EXE /hang`), as a compiler starts helper programs. A project it
// references ("*\A") must be built and not older than its sources. Exit codes: 0 built, 1
// failed, 2 bad usage.
//
// When STANDIN_STARTS names a file, every start appends one UTF-8 line to it, before anything
// else: how the starting program asked the first window to be shown ("show=N" with the SW_ value
// of the start-up information, "show=-" when it asked nothing), "pid=N", then each argument, all
// separated by tabs. When STANDIN_SILENT is set it does nothing more and ends with exit code 0, as
// a compiler that reports nothing.

#include <array>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace fs = std::filesystem;

namespace {

// ---- Text -------------------------------------------------------------------------------------
// As the program's own text files: a line is UTF-8 when it is valid UTF-8 and Windows-1252
// otherwise; a line written is Windows-1252 when every character fits and UTF-8 otherwise. Text
// is held as UTF-16, as Windows names files.

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unassigned bytes stand for the C1
// control of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void appendCodePoint(std::wstring& text, char32_t code)
{
    if (code < 0x10000) {
        text.push_back(static_cast<wchar_t>(code));
        return;
    }
    code -= 0x10000;
    text.push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
    text.push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
}

// False when the bytes are not well-formed UTF-8 (overlong forms, surrogates and code points
// past U+10FFFF included).
bool decodeUtf8(const std::string& bytes, std::wstring& text)
{
    text.clear();
    std::size_t i = 0;
    // A byte order mark at the start is no part of the text.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        i = 3;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            text.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        if (i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        appendCodePoint(text, code);
        i += length;
    }
    return true;
}

std::wstring decodeWindows1252(const std::string& bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.push_back(static_cast<wchar_t>(b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : b));
    }
    return text;
}

std::wstring decodeLine(const std::string& bytes)
{
    std::wstring text;
    if (decodeUtf8(bytes, text))
        return text;
    return decodeWindows1252(bytes);
}

int windows1252Byte(wchar_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<int>(unit);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == unit)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

std::string encodeUtf8(const std::wstring& text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = static_cast<char16_t>(text[i]);
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size()) {
            const char32_t low = static_cast<char16_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD; // a lone surrogate has no UTF-8 form
        if (code < 0x80) {
            bytes.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            bytes.push_back(static_cast<char>(0xC0 | (code >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            bytes.push_back(static_cast<char>(0xE0 | (code >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(0xF0 | (code >> 18)));
            bytes.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return bytes;
}

std::string encodeLine(const std::wstring& text)
{
    std::string bytes;
    bool ascii = true;
    for (const wchar_t unit : text) {
        const int b = windows1252Byte(unit);
        if (b < 0)
            return encodeUtf8(text);
        ascii = ascii && b < 0x80;
        bytes.push_back(static_cast<char>(b));
    }
    // Bytes that happen to form valid UTF-8 ("Ã©") would read back as other text: UTF-8 keeps
    // them.
    if (!ascii && decodeLine(bytes) != text)
        return encodeUtf8(text);
    return bytes;
}

// Splits at CR, CRLF or a lone LF; a final line end does not start another (empty) line.
std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.push_back(bytes.substr(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    return lines;
}

bool readFile(const fs::path& path, std::string& bytes)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// ---- Names ------------------------------------------------------------------------------------

// The project file's own trimming: spaces only, not tabs.
std::wstring trimSpaces(const std::wstring& text)
{
    const std::size_t start = text.find_first_not_of(L' ');
    if (start == std::wstring::npos)
        return {};
    return text.substr(start, text.find_last_not_of(L' ') - start + 1);
}

std::wstring withoutQuotes(std::wstring text)
{
    std::wstring plain;
    for (const wchar_t c : text) {
        if (c != L'"')
            plain.push_back(c);
    }
    return plain;
}

bool startsWith(const std::wstring& text, const std::wstring& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool sameIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c + (L'a' - L'A') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// A name from the project taken under `folder` the way Windows joins them: a name with a drive
// letter stands as written, one with a leading separator starts at the folder's drive root.
fs::path resolved(const fs::path& folder, const std::wstring& name)
{
    std::error_code error;
    const fs::path joined = folder / fs::path(name);
    const fs::path full = fs::absolute(joined, error);
    // An absolute path is returned as given: "..\" is folded here.
    return (error ? joined : full).lexically_normal();
}

std::wstring companionExtension(const std::wstring& extension)
{
    static const std::array<std::array<const wchar_t*, 2>, 5> companions = {{
        {L".frm", L".frx"},
        {L".ctl", L".ctx"},
        {L".pag", L".pgx"},
        {L".dob", L".dox"},
        {L".dsr", L".dsx"},
    }};
    for (const auto& pair : companions) {
        if (sameIgnoringCase(extension, pair[0]))
            return pair[1];
    }
    return {};
}

struct Project
{
    std::vector<fs::path> sources;    // in the order of the project file, each image after its form
    std::vector<fs::path> references; // the project files it references
    std::wstring exeName;
    std::wstring path32;
};

void addSource(Project& project, const fs::path& source)
{
    project.sources.push_back(source);
    const std::wstring extension = companionExtension(source.extension().wstring());
    if (extension.empty())
        return;
    fs::path companion = source;
    companion.replace_extension(extension);
    std::error_code error;
    if (fs::is_regular_file(companion, error))
        project.sources.push_back(companion);
}

void readProjectLine(const std::wstring& line, const fs::path& folder, Project& project)
{
    // Modules and classes read "Name; File": the file is what follows the last ";" of the line.
    for (const wchar_t* prefix : {L"Module=", L"Class="}) {
        if (!startsWith(line, prefix))
            continue;
        const std::size_t semicolon = line.rfind(L';');
        const std::wstring name =
            semicolon == std::wstring::npos ? line : line.substr(semicolon + 1);
        addSource(project, resolved(folder, trimSpaces(name)));
        return;
    }
    if (startsWith(line, L"UserControl=")) {
        addSource(project, resolved(folder, trimSpaces(line.substr(12))));
        return;
    }
    // VB writes the rest of the source kinds with quotes.
    for (const wchar_t* prefix :
         {L"PropertyPage=", L"UserDocument=", L"Designer=", L"ResFile32="}) {
        const std::wstring text(prefix);
        if (startsWith(line, text)) {
            addSource(project,
                      resolved(folder, trimSpaces(withoutQuotes(line.substr(text.size())))));
            return;
        }
    }
    for (const wchar_t* prefix : {L"Reference=*\\A", L"Object=*\\A"}) {
        const std::wstring text(prefix);
        if (startsWith(line, text)) {
            project.references.push_back(resolved(folder, trimSpaces(line.substr(text.size()))));
            return;
        }
    }
    if (startsWith(line, L"Form="))
        addSource(project, resolved(folder, line.substr(5))); // not trimmed
    else if (startsWith(line, L"ExeName32="))
        project.exeName = withoutQuotes(line.substr(10));
    else if (startsWith(line, L"Path32="))
        project.path32 = withoutQuotes(line.substr(7));
}

// The project file read, with the folder its names start from; false when it cannot be read.
bool readProject(const std::wstring& path, Project& project, fs::path& folder)
{
    std::string bytes;
    if (!readFile(fs::path(path), bytes))
        return false;
    // The folder of a project named relative to the current folder is the full one.
    folder = resolved(fs::path(), path).parent_path();
    for (const std::string& line : splitLines(bytes))
        readProjectLine(decodeLine(line), folder, project);
    return true;
}

fs::path compiledFile(const Project& project, const fs::path& folder)
{
    return resolved(project.path32.empty() ? folder : resolved(folder, project.path32),
                    project.exeName);
}

// The compiled file (or project) of a referenced project that is missing or older than one of
// its sources: building against it is what a wrong build order does, and it is refused.
std::wstring outdatedReference(const Project& project)
{
    for (const fs::path& reference : project.references) {
        Project used;
        fs::path folder;
        if (!readProject(reference.wstring(), used, folder) || trimSpaces(used.exeName).empty())
            return reference.wstring();
        const fs::path compiled = compiledFile(used, folder);
        std::error_code error;
        const auto built = fs::last_write_time(compiled, error);
        if (error)
            return compiled.wstring();
        for (const fs::path& source : used.sources) {
            const auto changed = fs::last_write_time(source, error);
            if (!error && changed > built)
                return compiled.wstring();
        }
    }
    return {};
}

// ---- Markers ----------------------------------------------------------------------------------

const std::string kFail = "STANDIN:FAIL";
// STANDIN:LANG=de or =es: the report in German or Spanish, as a localized VB6 writes it.
const std::string kLanguage = "STANDIN:LANG=";

bool startsWord(const std::string& line, const std::string& word)
{
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.size() - start < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(line[start + i])) !=
            std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    }
    const std::size_t after = start + word.size();
    return after == line.size() || line[after] == ' ' || line[after] == '\t';
}

// The code view's line (from 0) of a file's line (from 1), as VB6 counts in its reports: the view
// leaves out the VERSION line, the header and designer block (Object lines, Begin ... End) and
// every Attribute line. The product reads these lines back the same way.
std::size_t codeViewLine(const std::vector<std::string>& lines, std::size_t fileLine)
{
    std::size_t code = 0;
    int depth = 0;
    bool inHeader = true;
    for (std::size_t i = 0; i < lines.size() && i + 1 < fileLine; ++i) {
        const std::string& line = lines[i];
        if (inHeader) {
            if (i == 0 && startsWord(line, "VERSION"))
                continue;
            if (startsWord(line, "Begin") || startsWord(line, "BeginProperty")) {
                ++depth;
                continue;
            }
            if (depth > 0) {
                if (startsWord(line, "End") || startsWord(line, "EndProperty"))
                    --depth;
                continue;
            }
            if (startsWord(line, "Object") && line.find('=') != std::string::npos)
                continue;
        }
        if (line.find_first_not_of(" \t") != std::string::npos &&
            line.compare(line.find_first_not_of(" \t"), 10, "Attribute ") == 0)
            continue;
        inHeader = false;
        ++code;
    }
    return code;
}
const std::string kHang = "STANDIN:HANG";
const std::string kChild = "STANDIN:CHILD";
const std::string kSleep = "STANDIN:SLEEP=";

void sleepFor(std::chrono::milliseconds time)
{
    std::this_thread::sleep_for(time);
}

// Markers that change when the build ends come first, as a slow compiler is slow before it reports
// anything.
void hangForever()
{
    for (;;)
        sleepFor(std::chrono::hours(24));
}

// A copy of this program that waits forever, left running.
void startHangingChild()
{
    std::wstring self(32768, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    std::wstring commandLine = L"\"" + self + L"\" /hang";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION started{};
    if (CreateProcessW(self.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &start, &started)) {
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
}

void waitAsMarked(const std::vector<fs::path>& sources)
{
    for (const fs::path& source : sources) {
        std::string bytes;
        if (!readFile(source, bytes))
            continue;
        for (const std::string& line : splitLines(bytes)) {
            if (line.find(kChild) != std::string::npos)
                startHangingChild();
            if (line.find(kHang) != std::string::npos)
                hangForever();
            const std::size_t at = line.find(kSleep);
            if (at == std::string::npos)
                continue;
            std::uint64_t milliseconds = 0;
            std::size_t i = at + kSleep.size();
            const std::size_t digits = i;
            for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
                if (milliseconds < 10'000'000'000ULL)
                    milliseconds = milliseconds * 10 + static_cast<unsigned>(line[i] - '0');
            }
            if (i > digits)
                sleepFor(std::chrono::milliseconds(milliseconds));
        }
    }
}

// ---- The build --------------------------------------------------------------------------------

class StandinBuild
{
public:
    StandinBuild(std::wstring project, std::wstring log)
        : m_project(std::move(project)), m_log(std::move(log))
    {
    }

    // The exit code: 0 built, 1 failed.
    int run();

private:
    bool sl_Relata(const std::wstring& line) const;
    int fl_Falha(const std::wstring& name, const std::wstring& reason) const;
    // The reason the build fails, or nothing.
    std::wstring fl_Examina(const std::vector<fs::path>& sources) const;
    static std::string languageOf(const std::vector<fs::path>& sources);

    std::wstring m_project;
    std::wstring m_log;
    std::string m_language; // "", "de" or "es"
};

bool StandinBuild::sl_Relata(const std::wstring& line) const
{
    // Opened for each line and never truncated: the log gathers other reports too.
    std::ofstream out(fs::path(m_log), std::ios::binary | std::ios::app);
    const std::string bytes = encodeLine(line) + "\r\n";
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out)
        return true;
    std::cerr << "vb6-standin: cannot write the log '" << encodeUtf8(m_log) << "'\n";
    return false;
}

int StandinBuild::fl_Falha(const std::wstring& name, const std::wstring& reason) const
{
    if (sl_Relata(reason) && m_language.empty())
        sl_Relata(L"Build of '" + name + L"' failed.");
    return 1;
}

std::wstring StandinBuild::fl_Examina(const std::vector<fs::path>& sources) const
{
    for (const fs::path& source : sources) {
        std::string bytes;
        if (!readFile(source, bytes))
            return L"File not found: '" + source.wstring() + L"'";
        const std::vector<std::string> lines = splitLines(bytes);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find(kFail) == std::string::npos)
                continue;
            const std::wstring line = std::to_wstring(codeViewLine(lines, i + 1));
            if (m_language == "de")
                return L"Kompilierungsfehler in Datei '" + source.wstring() + L"', Zeile " + line +
                       L" : Syntaxfehler";
            return L"Compile Error in File '" + source.wstring() + L"', Line " + line +
                   L" : Syntax error";
        }
    }
    return {};
}

std::string StandinBuild::languageOf(const std::vector<fs::path>& sources)
{
    for (const fs::path& source : sources) {
        std::string bytes;
        if (!readFile(source, bytes))
            continue;
        const std::size_t at = bytes.find(kLanguage);
        if (at != std::string::npos && bytes.size() >= at + kLanguage.size() + 2)
            return bytes.substr(at + kLanguage.size(), 2);
    }
    return {};
}

int StandinBuild::run()
{
    Project project;
    fs::path folder;
    if (!readProject(m_project, project, folder)) {
        std::cerr << "vb6-standin: cannot read the project '" << encodeUtf8(m_project) << "'\n";
        return 1;
    }

    waitAsMarked(project.sources);
    m_language = languageOf(project.sources);
    // VB6's report opens with an empty line and names the build by its ExeName32 value.
    sl_Relata(std::wstring());
    if (trimSpaces(project.exeName).empty())
        return fl_Falha(m_project, L"No compiled file named in '" + m_project + L"'");
    const fs::path compiled = compiledFile(project, folder);
    const std::wstring name = project.exeName;
    const std::wstring finding = fl_Examina(project.sources);
    if (!finding.empty())
        return fl_Falha(name, finding);
    if (const std::wstring stale = outdatedReference(project); !stale.empty())
        return fl_Falha(name, L"Reference not built or out of date: '" + stale + L"'");

    std::ofstream binary(compiled, std::ios::binary | std::ios::trunc);
    // Not the Linux stand-in's bytes, so that a test can tell which of the two built the file.
    binary << "MZ stand-in build for Windows\r\n";
    binary.close();
    if (!binary)
        return fl_Falha(name, L"Permission denied: '" + name + L"'");
    if (m_language == "de")
        return sl_Relata(L"'" + name + L"' wurde erfolgreich erstellt.") ? 0 : 1;
    if (m_language == "es")
        return sl_Relata(L"La generaci\u00F3n de '" + name + L"' ha tenido \u00E9xito.") ? 0 : 1;
    return sl_Relata(L"Build of '" + name + L"' succeeded.") ? 0 : 1;
}

// The arguments as CommandLineToArgvW splits the command line (the C runtime's rules), in UTF-16
// whatever the code page.
std::vector<std::wstring> wideArguments()
{
    std::vector<std::wstring> args;
    int count = 0;
    wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!list)
        return args;
    for (int i = 0; i < count; ++i)
        args.emplace_back(list[i]);
    LocalFree(list);
    return args;
}

void recordStart(const std::vector<std::wstring>& args)
{
    const wchar_t* record = _wgetenv(L"STANDIN_STARTS");
    if (!record || !*record)
        return;
    STARTUPINFOW start{};
    start.cb = sizeof start;
    GetStartupInfoW(&start);
    std::wstring line = (start.dwFlags & STARTF_USESHOWWINDOW)
                            ? L"show=" + std::to_wstring(start.wShowWindow)
                            : std::wstring(L"show=-");
    line += L"\tpid=" + std::to_wstring(GetCurrentProcessId());
    for (std::size_t i = 1; i < args.size(); ++i)
        line += L"\t" + args[i];
    std::ofstream out(fs::path(record), std::ios::binary | std::ios::app);
    out << encodeUtf8(line) << '\n';
}

} // namespace

int main()
{
    const std::vector<std::wstring> args = wideArguments();
    recordStart(args);
    if (args.size() == 2 && args[1] == L"/hang")
        hangForever();
    if (const wchar_t* silent = _wgetenv(L"STANDIN_SILENT"); silent && *silent)
        return 0;
    if (args.size() != 5 || !sameIgnoringCase(args[1], L"/make") ||
        !sameIgnoringCase(args[3], L"/out")) {
        std::cerr << "usage: VB6.EXE /make PROJECT /out LOG\n";
        return 2;
    }
    try {
        return StandinBuild(args[2], args[4]).run();
    } catch (const std::exception& exception) {
        std::cerr << "vb6-standin: " << exception.what() << '\n';
        return 1;
    }
}
