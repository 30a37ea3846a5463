/*
 * Finds the steering words in source files and turns them into waits, a language, report settings
 * and line numbers. Waiting and language search the raw bytes, which works in either encoding
 * since the words are ASCII; the report settings come from decodedLines, because their text is
 * passed on. Sources that cannot be read are skipped. failingLine and codeViewLine read no files:
 * they work on lines the caller has already split.
 */
#include "Markers.h"

#include "FileBytes.h"
#include "LineCodec.h"
#include "ThisProcess.h"

#include <cstdint>
#include <string_view>

namespace {

constexpr std::string_view kFail = "STANDIN:FAIL";
constexpr std::string_view kLanguage = "STANDIN:LANG=";
constexpr std::string_view kHang = "STANDIN:HANG";
constexpr std::string_view kChild = "STANDIN:CHILD";
constexpr std::string_view kSleep = "STANDIN:SLEEP=";
constexpr std::string_view kLog = "STANDIN:LOG=";
constexpr std::string_view kExit = "STANDIN:EXIT=";
constexpr std::string_view kNoLast = "STANDIN:NOLAST";
constexpr std::string_view kOutput = "STANDIN:OUTPUT=";

constexpr std::string_view kBlanks = " \t\v\f";

// Whether the (trimmed) line starts with the word, in any letter case, followed by a blank or
// nothing.
bool startsWord(std::string_view line, std::string_view word)
{
    if (line.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        if (lower(line[i]) != lower(word[i]))
            return false;
    }
    // The blank keeps longer words apart: "Begin VB.Form" starts with Begin, "Beginner = 1" does
    // not.
    return line.size() == word.size() || kBlanks.find(line[word.size()]) != std::string_view::npos;
}

// Which lines of a source file the code view shows, taken in the file's order.
class CodeViewWalk
{
public:
    // Each answer depends on the lines before it, so call this once for every line, from index 0
    // on and without gaps.
    bool shows(std::string_view line, std::size_t index)
    {
        if (m_inHeader) {
            if (index == 0 && startsWord(line, "VERSION"))
                return false;
            // Both kinds of block share one depth, so a BeginProperty nested in a Begin takes it
            // to 2 and two closing lines are needed to leave.
            if (startsWord(line, "Begin") || startsWord(line, "BeginProperty")) {
                ++m_depth;
                return false;
            }
            if (m_depth > 0) {
                if (startsWord(line, "End") || startsWord(line, "EndProperty"))
                    --m_depth;
                return false;
            }
            if (startsWord(line, "Object") && line.find('=') != std::string_view::npos)
                return false;
        }
        // Tested outside the header too, as such lines also follow procedures; in the header they
        // are hidden without ending it.
        if (line.starts_with("Attribute "))
            return false;
        // The first line shown ends the header for good, even a blank one; from then on an "End"
        // or "Object" line counts as code.
        m_inHeader = false;
        return true;
    }

private:
    bool m_inHeader = true; // before the first line of code
    int m_depth = 0;        // of Begin ... End blocks
};

// The milliseconds of the first STANDIN:SLEEP= followed by digits; nothing when there is none.
// Past some four months the wait is as good as endless: larger numbers are not taken whole.
bool sleepMarked(const std::string& line, std::uint64_t& milliseconds)
{
    // A marker without digits is passed over, so "STANDIN:SLEEP=x STANDIN:SLEEP=250" gives 250.
    for (std::size_t at = line.find(kSleep); at != std::string::npos;
         at = line.find(kSleep, at + 1)) {
        std::size_t i = at + kSleep.size();
        const std::size_t digits = i;
        milliseconds = 0;
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
            // Stops taking digits at eleven significant ones, far below overflow; the loop still
            // runs over the rest.
            if (milliseconds < 10'000'000'000ULL)
                milliseconds = milliseconds * 10 + static_cast<unsigned>(line[i] - '0');
        }
        if (i > digits)
            return true;
    }
    return false;
}

// The number after the first STANDIN:EXIT= followed by digits; nothing when there is none.
std::optional<int> exitMarked(const std::string& line)
{
    for (std::size_t at = line.find(kExit); at != std::string::npos;
         at = line.find(kExit, at + 1)) {
        std::size_t i = at + kExit.size();
        const std::size_t digits = i;
        int code = 0;
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
            // The result stays at or below 999,999,999 and so fits a 32-bit int: 1234567890 is
            // taken as 123456789.
            if (code < 100'000'000)
                code = code * 10 + (line[i] - '0');
        }
        if (i > digits)
            return code;
    }
    return std::nullopt;
}

} // namespace

namespace Markers {

std::string_view trimmed(std::string_view line)
{
    const std::size_t start = line.find_first_not_of(kBlanks);
    if (start == std::string_view::npos)
        return {};
    // A character other than a blank is known to exist here, so the second search cannot fail. The
    // result is a view into the caller's text and must not outlive it.
    return line.substr(start, line.find_last_not_of(kBlanks) - start + 1);
}

std::vector<std::string> decodedLines(const std::vector<std::string>& sources)
{
    std::vector<std::string> lines;
    for (const std::string& source : sources) {
        std::string bytes;
        if (!FileBytes::read(source, bytes))
            continue;
        for (const std::string& encoded : LineCodec::splitLines(bytes))
            lines.push_back(LineCodec::decodeLine(encoded));
    }
    return lines;
}

ReportMarkers reportMarkersOf(const std::vector<std::string>& sources)
{
    ReportMarkers marked;
    for (const std::string& line : decodedLines(sources)) {
        // What a LOG line says is the report's, never a marker.
        const std::size_t log = line.find(kLog);
        if (log != std::string::npos)
            marked.lines.emplace_back(trimmed(std::string_view(line).substr(log + kLog.size())));
        // Without a LOG marker, log is npos and the whole line is kept; with one, markers in front
        // of it still count.
        const std::string steering = line.substr(0, log);
        if (!marked.exitCode)
            marked.exitCode = exitMarked(steering);
        if (steering.find(kNoLast) != std::string::npos)
            marked.noLastLine = true;
        const std::size_t output = steering.find(kOutput);
        // An OUTPUT marker with nothing after it leaves the field empty, so a later one can still
        // fill it.
        if (output != std::string::npos && marked.compiledFrom.empty())
            marked.compiledFrom =
                trimmed(std::string_view(steering).substr(output + kOutput.size()));
    }
    return marked;
}

void waitAsMarked(const std::vector<std::string>& sources)
{
    for (const std::string& source : sources) {
        std::string bytes;
        if (!FileBytes::read(source, bytes))
            continue;
        for (const std::string& line : LineCodec::splitLines(bytes)) {
            // Within a line the order is fixed, wherever the markers stand: the copy has to be
            // started before a wait that never ends. Sleeps on several lines add up.
            if (line.find(kChild) != std::string::npos)
                ThisProcess::startWaitingCopy();
            if (line.find(kHang) != std::string::npos)
                ThisProcess::waitForever();
            std::uint64_t milliseconds = 0;
            if (sleepMarked(line, milliseconds))
                ThisProcess::sleepFor(std::chrono::milliseconds(milliseconds));
        }
    }
}

std::string languageOf(const std::vector<std::string>& sources)
{
    for (const std::string& source : sources) {
        std::string bytes;
        if (!FileBytes::read(source, bytes))
            continue;
        for (std::size_t at = bytes.find(kLanguage); at != std::string::npos;
             at = bytes.find(kLanguage, at + 1)) {
            // Two bytes are compared exactly, so "DE" is passed over and the search goes on; near
            // the end of the file substr just returns fewer.
            const std::string language = bytes.substr(at + kLanguage.size(), 2);
            if (language == "de" || language == "es")
                return language;
        }
    }
    return {};
}

std::size_t failingLine(const std::vector<std::string>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(kFail) != std::string::npos)
            return i + 1;
    }
    return 0;
}

std::size_t codeViewLine(const std::vector<std::string>& lines, std::size_t fileLine)
{
    std::size_t code = 0;
    CodeViewWalk walk;
    for (std::size_t i = 0; i < lines.size() && i < fileLine; ++i) {
        const bool shown = walk.shows(trimmed(lines[i]), i);
        if (i + 1 == fileLine)
            return shown ? code : fileLine;
        if (shown)
            ++code;
    }
    return fileLine;
}

} // namespace Markers
