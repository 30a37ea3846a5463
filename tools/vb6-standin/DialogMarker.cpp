/*
 * Turns a marker line into a message box: dialogOf searches the decoded lines of the sources and
 * stops at the first that holds the marker, and showAsMarked passes the result to
 * ThisProcess::showError, or returns at once when there is none.
 */
#include "DialogMarker.h"

#include "Markers.h"
#include "ThisProcess.h"

#include <string_view>

namespace {

constexpr std::string_view kDialog = "STANDIN:DIALOG=";

} // namespace

namespace DialogMarker {

std::optional<MarkedDialog> dialogOf(const std::vector<std::string>& sources)
{
    for (const std::string& line : Markers::decodedLines(sources)) {
        const std::size_t at = line.find(kDialog);
        if (at == std::string::npos)
            continue;
        const std::string marked = line.substr(at + kDialog.size());
        // Only the first bar splits: "A|B|C" gives the title "A" and the text "B|C".
        const std::size_t bar = marked.find('|');
        if (bar == std::string::npos)
            return MarkedDialog{std::string(Markers::trimmed(marked)), {}};
        return MarkedDialog{std::string(Markers::trimmed(marked.substr(0, bar))),
                            std::string(Markers::trimmed(marked.substr(bar + 1)))};
    }
    return std::nullopt;
}

void showAsMarked(const std::vector<std::string>& sources)
{
    if (const std::optional<MarkedDialog> dialog = dialogOf(sources))
        ThisProcess::showError(dialog->title, dialog->text);
}

} // namespace DialogMarker
