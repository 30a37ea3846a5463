#pragma once

#include "analysis/ProjectRow.h"

#include <QString>

#include <functional>

class clsINIParser;
class ExactCheck;
class NameFailureReporter;
class OutputLog;

// The one walk over a list file's projects, in order, each classified with a fresh reader: what
// opening a list does in the window and what the command line's status and build do. The window
// plugs its progress, event pumping and closing into it; the command line its printing.
namespace ProjectListWalk {

// A list's count as stored, and how many projects a walk reads: no more than the file could name.
struct Contagem
{
    int stored = 0;
    int walked = 0;
};

Contagem countOf(int stored, qint64 fileBytes);
// Appends the output log's line about a count the file could not hold, when it was bounded.
void warnOfCount(const QString& file, const Contagem& contagem, const OutputLog& log);

struct Passos
{
    // The project about to be read, so that a failure can name it.
    std::function<void(const QString& path)> starting;
    std::function<void(int position, const ProjectRow& row)> classified;
    // Asked after each project: true ends the walk there.
    std::function<bool()> stop;
    // After each of the list's paths is read, all of which are read before the first project is.
    std::function<void()> pathRead;
};

// The output log's line about a relative project found beside the list.
QString foundBesideText(const QString& path);

// A relative project path that names no file from the current folder, made absolute from the
// list's own folder when it names one there (a list opened from another working folder still
// finds its projects); the output log is told. Any other path is returned as it is.
QString besideTheList(const QString& path, const QString& listFile, const OutputLog& log);

// Reads "prj01" .. up to `count` from `file` (the INI object's current file when empty), "ERRO"
// for a missing key, and classifies each (with the exact check when one is given); a relative
// path is looked for beside the list when the current folder does not have it. Throws
// MareldoError when the output log cannot be written.
void walk(const clsINIParser& ini, const QString& file, int count, const OutputLog& log,
          NameFailureReporter* reporter, const Passos& passos, ExactCheck* exact = nullptr);

} // namespace ProjectListWalk
