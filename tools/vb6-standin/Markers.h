#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The markers a test writes into a source to steer the stand-in (the table is in main.cpp).
namespace Markers {

// The line without the blanks around it.
std::string_view trimmed(std::string_view line);

// The lines of the sources that can be read, decoded, in the sources' order.
std::vector<std::string> decodedLines(const std::vector<std::string>& sources);

// STANDIN:CHILD, STANDIN:HANG and STANDIN:SLEEP=MS in the sources, in their order: a slow
// compiler is slow before it reports anything.
void waitAsMarked(const std::vector<std::string>& sources);

// "de" or "es" from the first STANDIN:LANG= naming one of them; empty for English.
std::string languageOf(const std::vector<std::string>& sources);

// What a test asks of the report beyond the build's own lines.
struct ReportMarkers
{
    std::vector<std::string> lines; // of each STANDIN:LOG=, in the sources' order (UTF-8)
    std::optional<int> exitCode;    // of the first STANDIN:EXIT=N
    bool noLastLine = false;        // STANDIN:NOLAST
    std::string compiledFrom;       // of the first STANDIN:OUTPUT=FILE
};

ReportMarkers reportMarkersOf(const std::vector<std::string>& sources);

// The line (from 1) of the first STANDIN:FAIL among the lines; 0 when none has it.
std::size_t failingLine(const std::vector<std::string>& lines);

// The line of the code view (from 0) that shows line `fileLine` (from 1) of the file, as VB
// counts in its reports: the view leaves out the VERSION line, the header and designer block
// (Object lines, Begin ... End) and every Attribute line. The file's own line when the view does
// not show it.
std::size_t codeViewLine(const std::vector<std::string>& lines, std::size_t fileLine);

} // namespace Markers
