#include "RevisionCount.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::string_view kKey = "RevisionVer=";

std::size_t lineEnd(const std::string& bytes, std::size_t from)
{
    const std::size_t end = bytes.find_first_of("\r\n", from);
    return end == std::string::npos ? bytes.size() : end;
}

// The first line end of the file, so that an added line ends as the others do; CRLF, as VB6
// writes, when the file has none.
std::string lineBreakOf(const std::string& bytes)
{
    const std::size_t at = bytes.find_first_of("\r\n");
    if (at == std::string::npos)
        return "\r\n";
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')
        return "\r\n";
    return std::string(1, bytes[at]);
}

// The number the value starts with; 0 when it starts with none, as VB6 reads a value it cannot
// take.
std::uint64_t leadingNumber(std::string_view value)
{
    std::uint64_t number = 0;
    std::from_chars(value.data(), value.data() + value.size(), number);
    return number;
}

} // namespace

namespace RevisionCount {

std::string countedUp(const std::string& bytes)
{
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = lineEnd(bytes, start);
        const std::string_view line(bytes.data() + start, end - start);
        if (line.starts_with(kKey)) {
            const std::uint64_t next = leadingNumber(line.substr(kKey.size())) + 1;
            std::string counted = bytes;
            counted.replace(start + kKey.size(), line.size() - kKey.size(), std::to_string(next));
            return counted;
        }
        // CRLF is one line end, CR or LF alone each one too.
        start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    const std::string lineBreak = lineBreakOf(bytes);
    std::string counted = bytes;
    if (!counted.empty() && counted.back() != '\n' && counted.back() != '\r')
        counted += lineBreak;
    return counted + std::string(kKey) + "1" + lineBreak;
}

} // namespace RevisionCount
