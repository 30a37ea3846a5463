/*
 * Turns the runner's argument list into checked options and turns the program part back into one
 * command line. parse reads name and value pairs up to "--", sends each value through the seconds
 * or milliseconds reader, and takes the rest as the program and its arguments. A single bad value
 * rejects the whole list, and main then prints the usage.
 */
#include "RunnerOptions.h"

#include "platform/WindowsArgument.h"

#include <cstddef>
#include <cstdint>

namespace {

// It also keeps the poll within the DWORD that WatchedRun::watch casts it to.
constexpr std::int64_t kLongest = 1'000'000'000; // ms: some eleven days, longer than any build

bool isDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// "2", "2.5", "0.250": whole milliseconds, digits past the third decimal dropped.
std::optional<std::chrono::milliseconds> secondsOf(const std::wstring& text)
{
    const std::size_t point = text.find(L'.');
    const std::wstring whole = text.substr(0, point);
    // Without the npos test, point + 1 would wrap to 0 and "2" would count again as decimals.
    const std::wstring decimals =
        point == std::wstring::npos ? std::wstring() : text.substr(point + 1);
    if (whole.empty() && decimals.empty())
        return std::nullopt;
    std::int64_t milliseconds = 0;
    for (const wchar_t c : whole) {
        // Checked before each multiplication, so the sum stays far below the 64-bit limit however
        // many digits come.
        if (!isDigit(c) || milliseconds > kLongest)
            return std::nullopt;
        milliseconds = milliseconds * 10 + (c - L'0') * 1000;
    }
    std::int64_t unit = 100;
    for (const wchar_t c : decimals) {
        if (!isDigit(c))
            return std::nullopt;
        milliseconds += (c - L'0') * unit;
        // Goes 100, 10, 1, 0: "2.5" gives 2000 + 500, and a fourth decimal adds nothing.
        unit /= 10;
    }
    if (milliseconds > kLongest)
        return std::nullopt;
    return std::chrono::milliseconds(milliseconds);
}

std::optional<std::chrono::milliseconds> millisecondsOf(const std::wstring& text)
{
    if (text.empty())
        return std::nullopt;
    std::int64_t milliseconds = 0;
    for (const wchar_t c : text) {
        if (!isDigit(c) || milliseconds > kLongest)
            return std::nullopt;
        milliseconds = milliseconds * 10 + (c - L'0');
    }
    // Looking without a pause between looks would only spin.
    if (milliseconds == 0 || milliseconds > kLongest)
        return std::nullopt;
    return std::chrono::milliseconds(milliseconds);
}

} // namespace

std::optional<RunnerOptions> RunnerOptions::parse(const std::vector<std::wstring>& args)
{
    RunnerOptions options;
    std::size_t i = 0;
    // A repeated option overrides the earlier one.
    for (; i < args.size() && args[i] != L"--"; i += 2) {
        const bool grace = args[i] == L"--grace";
        if ((!grace && args[i] != L"--poll") || i + 1 == args.size())
            return std::nullopt;
        const std::optional<std::chrono::milliseconds> value =
            grace ? secondsOf(args[i + 1]) : millisecondsOf(args[i + 1]);
        if (!value)
            return std::nullopt;
        (grace ? options.grace : options.poll) = *value;
    }
    // The program after "--", and at least the program.
    if (i + 1 >= args.size())
        return std::nullopt;
    options.program = args[i + 1];
    // May be an empty range, when the program comes last.
    options.arguments.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 2, args.end());
    if (options.program.empty())
        return std::nullopt;
    return options;
}

std::wstring RunnerOptions::commandLine() const
{
    std::wstring line = WindowsArgument::quoted<wchar_t>(program);
    for (const std::wstring& argument : arguments)
        line += L' ' + WindowsArgument::quoted<wchar_t>(argument);
    return line;
}
