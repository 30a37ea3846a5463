#pragma once

#include <string>
#include <vector>

// Lines as the program's own text files hold them. Files from Windows are 8-bit text, files
// edited elsewhere often UTF-8: a line is taken as UTF-8 when it is valid UTF-8 (a byte order
// mark opening it dropped) and as Windows-1252 otherwise. A line written is Windows-1252 when
// every character fits, so that Windows tools read it, and UTF-8 otherwise, so nothing is lost.
// Text in the stand-in is held as UTF-8.
namespace LineCodec {

// Splits at CR, CRLF or a lone LF; a final line end does not start another (empty) line.
std::vector<std::string> splitLines(const std::string& bytes);

std::string decodeLine(const std::string& bytes);
std::string encodeLine(const std::string& text);

} // namespace LineCodec
