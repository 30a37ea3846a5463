#pragma once

#include <string>

// What VB6 does to a project that counts its builds (AutoIncrementVer=1): after each successful
// build it writes the project file back with the next revision.
namespace RevisionCount {

// The project file's bytes with RevisionVer one higher: that line's value replaced in its place,
// every other byte kept. A file without the line gets "RevisionVer=1" at its end, with the line
// end the file uses.
std::string countedUp(const std::string& bytes);

} // namespace RevisionCount
