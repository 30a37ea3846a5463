#pragma once

// Plain C++ with nothing of Qt, so that mareldo-runner.exe builds it too.

#include <string>
#include <string_view>

// How one argument is written into a Windows command line so that the program's C runtime (and
// CommandLineToArgvW) gives it back whole, whatever spaces, quotes or backslashes it holds: as it
// is when nothing in it needs quoting, else in double quotes with every quote escaped and the
// backslashes before a quote (or before the closing one) doubled. For wide and UTF-16 texts alike.
namespace WindowsArgument {

// What makes an argument need its quotes: a blank ends it, a quote is read as one.
template <typename Char>
constexpr Char kSpecials[] = {Char(' '), Char('\t'), Char('\n'), Char('\v'), Char('"'), Char(0)};

template <typename Char> std::basic_string<Char> quoted(std::basic_string_view<Char> argument)
{
    constexpr Char kQuote = Char('"');
    constexpr Char kBackslash = Char('\\');
    if (!argument.empty() && argument.find_first_of(kSpecials<Char>) == argument.npos)
        return std::basic_string<Char>(argument);
    std::basic_string<Char> text(1, kQuote);
    std::size_t backslashes = 0;
    for (const Char c : argument) {
        if (c == kBackslash) {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them.
        text.append(c == kQuote ? 2 * backslashes + 1 : backslashes, kBackslash);
        text += c;
        backslashes = 0;
    }
    // The closing quote follows: the backslashes before it are doubled.
    text.append(2 * backslashes, kBackslash);
    text += kQuote;
    return text;
}

} // namespace WindowsArgument
