#pragma once

// Plain Win32 with nothing of Qt, so that mareldo-runner.exe builds it too. Windows only.

#include "platform/DialogGrace.h"

#include <vector>

namespace DialogScan {

// The processes of a job object (a HANDLE): every process a build started, and theirs.
std::vector<unsigned long> jobProcessIds(void* job);

// The visible top-level windows that belong to these processes: dialog boxes (class #32770) and
// any other, since a build shows none. Each read whole: title, static texts, button captions.
std::vector<SeenDialog> visibleWindows(const std::vector<unsigned long>& processIds);

// The error mode a build's compiler is started with, and its children inherit: no system box
// for a critical error, a fault or a file that cannot be opened.
unsigned int quietErrorMode();

} // namespace DialogScan
