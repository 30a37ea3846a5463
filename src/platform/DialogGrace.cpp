/*
 * Finds windows that stay up too long over repeated looks, and turns events into tab-separated
 * lines and back. DialogGrace remembers between looks the handles it has seen and since when; the
 * caller supplies both the windows and the time. In RunnerProtocol, line escapes fields before
 * joining them and split cuts at tabs before unescaping, so a tab inside a field is never taken
 * for a separator.
 */
#include "platform/DialogGrace.h"

#include <algorithm>

namespace {

bool isBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

} // namespace

std::string SeenDialog::text() const
{
    std::string joined;
    for (const std::string& part : texts) {
        if (isBlank(part))
            continue;
        if (!joined.empty())
            joined += ' ';
        joined += part;
    }
    return joined;
}

std::optional<SeenDialog> DialogGrace::look(const std::vector<SeenDialog>& windows,
                                            Clock::time_point now)
{
    // A window that is gone is forgotten, so that it starts over should it come back.
    std::erase_if(m_seen, [&windows](const Seen& seen) {
        return std::none_of(windows.begin(), windows.end(), [&seen](const SeenDialog& window) {
            return window.handle == seen.handle;
        });
    });
    std::optional<SeenDialog> overdue;
    for (const SeenDialog& window : windows) {
        const auto known = std::find_if(m_seen.begin(), m_seen.end(), [&window](const Seen& seen) {
            return seen.handle == window.handle;
        });
        if (known == m_seen.end()) {
            // Up since this look: overdue at a later one at the earliest.
            m_seen.push_back({window.handle, now});
            continue;
        }
        // With a grace of 5 s, a window first seen at 0 s is passed over at 3 s and overdue at 5
        // s, then again at each look while it stays. The loop goes on after a find, so that new
        // windows further down still get their start time.
        if (!overdue && now - known->since >= m_grace)
            overdue = window;
    }
    return overdue;
}

namespace RunnerProtocol {

std::string escaped(const std::string& field)
{
    std::string text;
    text.reserve(field.size());
    for (const char c : field) {
        switch (c) {
        case '\t':
            text += "\\t";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        // Doubled so that a backslash followed by t in the field does not read back as a tab.
        case '\\':
            text += "\\\\";
            break;
        default:
            text += c;
        }
    }
    return text;
}

std::string unescaped(const std::string& field)
{
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // A lone backslash at the end has nothing to pair with and is kept.
        if (c != '\\' || i + 1 == field.size()) {
            text += c;
            continue;
        }
        // Steps over the second character too: two backslashes and a t give one backslash and a t,
        // not a tab.
        switch (field[++i]) {
        case 't':
            text += '\t';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case '\\':
            text += '\\';
            break;
        default:
            // Not one of ours: kept as it came.
            text += '\\';
            text += field[i];
        }
    }
    return text;
}

std::string line(const std::string& event, const std::vector<std::string>& fields)
{
    std::string text = escaped(event);
    for (const std::string& field : fields)
        text += '\t' + escaped(field);
    return text;
}

std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> fields;
    // An empty line gives no fields at all, so a caller must check before taking the first as the
    // event.
    if (line.empty())
        return fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        // Without a further tab the length is still larger than what is left, and substr stops at
        // the end. A line ending in a tab gives a last, empty field.
        fields.push_back(unescaped(line.substr(start, tab - start)));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

} // namespace RunnerProtocol
