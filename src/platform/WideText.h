#pragma once

// Plain Win32 with nothing of Qt, so that mareldo-runner.exe builds it too. Windows only.

#include <string>

// The system's UTF-16 texts as the rest of the program and the runner's protocol carry them.
namespace WideText {

std::string utf8(const std::wstring& text);

// What the system says of one of its error codes (GetLastError), without the line break it ends
// with.
std::string systemMessage(unsigned long code);

} // namespace WideText
