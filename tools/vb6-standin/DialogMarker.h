#pragma once

#include <optional>
#include <string>
#include <vector>

// STANDIN:DIALOG=TITLE|TEXT: the build is held up by a message box, as VB6's are when a
// reference is not registered or a file is in use.
namespace DialogMarker {

struct MarkedDialog
{
    std::string title; // UTF-8
    std::string text;
};

// The dialog of the first STANDIN:DIALOG= in the sources; the text is the rest of its line after
// the first '|', trimmed.
std::optional<MarkedDialog> dialogOf(const std::vector<std::string>& sources);

// Shows the marked dialog, if any, and waits until it is answered: on Windows a real message box
// (which a watch ends, never answers); elsewhere, where nothing could see it, forever.
void showAsMarked(const std::vector<std::string>& sources);

} // namespace DialogMarker
