#pragma once

#include <chrono>
#include <string>
#include <vector>

// What the stand-in needs of the system it runs on, the same on each.
namespace ThisProcess {

// The arguments after the program's name, in UTF-8 (on Windows as the C runtime splits the wide
// command line, whatever the code page).
std::vector<std::string> arguments(int argc, char* argv[]);

// The variable's value in UTF-8; empty when it is not set.
std::string environment(const char* name);

// How the starting program asked the first window to be shown, then this process's id:
// "show=N\tpid=N", N of show being the SW_ value of the start-up information; "show=-" when it
// asked nothing, as always outside Windows. On Windows "\terrormode=N" follows: the error mode
// (SEM_ flags) this process took from the one that started it.
std::string startDescription();

// A message box with the error, waited on until someone answers it (on Windows); elsewhere, where
// no one could, waits forever, as a build held up by a dialog does.
void showError(const std::string& title, const std::string& text);

// Starts a copy of this program that waits forever ("/hang"), and leaves it running, as a
// compiler leaves helper programs. It shares nothing open with this one.
void startWaitingCopy();

[[noreturn]] void waitForever();
void sleepFor(std::chrono::milliseconds time);

// The processor time this process has spent so far.
std::chrono::milliseconds processorTime();

} // namespace ThisProcess
