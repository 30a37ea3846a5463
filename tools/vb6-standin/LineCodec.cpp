#include "LineCodec.h"

#include <array>
#include <cstddef>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unassigned bytes stand for the C1
// control of the same value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const std::string kByteOrderMark = "\xEF\xBB\xBF";

// The code point starting at `at`, moving `at` past it; false when the bytes there are not
// well-formed UTF-8 (overlong forms, surrogates and code points past U+10FFFF included).
bool nextCodePoint(const std::string& bytes, std::size_t& at, char32_t& code)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 1;
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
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
    if (at + length > bytes.size())
        return false;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        if ((next & 0xC0) != 0x80)
            return false;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    at += length;
    return true;
}

bool isUtf8(const std::string& bytes)
{
    char32_t code = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        if (!nextCodePoint(bytes, at, code))
            return false;
    }
    return true;
}

void appendUtf8(std::string& text, char32_t code)
{
    if (code < 0x80) {
        text.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (code >> 6)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (code >> 12)));
        text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (code >> 18)));
        text.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

int windows1252Byte(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<int>(code);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == code)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

// The reader takes a byte order mark opening a UTF-8 line for a mark, not for text: a text that
// starts with that character gets a second one in front, so that it reads back whole.
std::string utf8Line(const std::string& text)
{
    return text.starts_with(kByteOrderMark) ? kByteOrderMark + text : text;
}

} // namespace

namespace LineCodec {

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

std::string decodeLine(const std::string& bytes)
{
    if (isUtf8(bytes))
        return bytes.starts_with(kByteOrderMark) ? bytes.substr(kByteOrderMark.size()) : bytes;
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        appendUtf8(text, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t(b));
    }
    return text;
}

std::string encodeLine(const std::string& text)
{
    // A name taken from the system that is no UTF-8 is written as it came.
    if (!isUtf8(text))
        return text;
    std::string bytes;
    bool ascii = true;
    char32_t code = 0;
    for (std::size_t at = 0; at < text.size();) {
        nextCodePoint(text, at, code);
        const int b = windows1252Byte(code);
        if (b < 0)
            return utf8Line(text);
        ascii = ascii && b < 0x80;
        bytes.push_back(static_cast<char>(b));
    }
    // Bytes that happen to form valid UTF-8 ("Ã©") would read back as other text: UTF-8 keeps
    // them.
    if (!ascii && decodeLine(bytes) != text)
        return utf8Line(text);
    return bytes;
}

} // namespace LineCodec
