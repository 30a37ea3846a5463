#pragma once

// Plain C++ with nothing of Qt, so that mareldo-runner.exe builds it too.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A visible top-level window of a build's processes, as read from the screen. Texts are UTF-8.
struct SeenDialog
{
    std::uintptr_t handle = 0; // the window's own handle: the same window across looks
    std::string windowClass;   // "#32770" for a dialog box
    std::string title;
    std::vector<std::string> texts;   // its static texts, in the order of its children
    std::vector<std::string> buttons; // its buttons' captions, in that order

    // The texts joined by spaces, blank ones left out: what the dialog says.
    std::string text() const;
};

// Which window has stayed up for the grace period: a window seen at one look and still there
// at a later one, for at least `grace`, is overdue. A window that went away in between starts
// over when it comes back.
class DialogGrace
{
public:
    using Clock = std::chrono::steady_clock;

    explicit DialogGrace(std::chrono::milliseconds grace) : m_grace(grace) {}

    // One look at the windows up now, at `now`: the first that has been up for the grace period,
    // if any.
    std::optional<SeenDialog> look(const std::vector<SeenDialog>& windows, Clock::time_point now);

private:
    struct Seen
    {
        std::uintptr_t handle;
        Clock::time_point since;
    };
    std::chrono::milliseconds m_grace;
    std::vector<Seen> m_seen;
};

// The line protocol mareldo-runner.exe speaks on its standard output, one event a line, fields
// separated by tabs; a tab, a line break (LF or CR) or a backslash inside a field is written \t,
// \n, \r, \\; any other backslash is read as it stands.
//   started <pid>
//   dialog <title> <text> <button captions joined by |> <window class>
//   exit <code>
//   error <what went wrong>        (the program could not be started)
namespace RunnerProtocol {

std::string escaped(const std::string& field);
std::string unescaped(const std::string& field);
// A whole line, without its line break.
std::string line(const std::string& event, const std::vector<std::string>& fields);
// The event and fields of one line (its line break already taken off).
std::vector<std::string> split(const std::string& line);

} // namespace RunnerProtocol
