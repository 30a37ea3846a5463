#pragma once

#include "Markers.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class StandinProject;

// A report that cannot be written: the build ends there, with exit code 1.
class LogNotWritable : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What the stand-in does with one project, as VB6 would: read it, check its sources, write the
// compiled file, count the revision up when the project asks for it, and append its report to
// the log. A project it references must be built and
// not older than its sources.
class StandinBuild
{
public:
    // `compileCost`: the processor time spent on each source read.
    StandinBuild(std::string project, std::string log, std::chrono::milliseconds compileCost)
        : m_project(std::move(project)), m_log(std::move(log)), m_compileCost(compileCost)
    {
    }

    // The exit code: 0 built, 1 failed. Throws LogNotWritable.
    int run();
    // /outdir: where the compiled file goes instead of Path32.
    void setOutputFolder(std::string folder) { m_outDir = std::move(folder); }

private:
    void report(const std::string& line) const;
    // The lines the sources ask the report to hold, before its last line.
    void reportMarked() const;
    // Reports the reason (none when empty) and that the build failed; the exit code.
    int fail(const std::string& name, const std::string& reason) const;
    // The reason the build fails, or nothing.
    std::string examine(const std::vector<std::string>& sources) const;
    // The compiled file (or project) of a referenced project that is missing or out of date.
    std::string outdatedReference(const StandinProject& project) const;
    void spendProcessorTime() const;
    // Writes the project file back with the next RevisionVer, as VB6 does after a build of a
    // project that counts them.
    void countRevisionUp() const;

    std::string m_project;
    std::string m_log;
    std::chrono::milliseconds m_compileCost;
    std::string m_outDir;
    std::string m_language; // "", "de" or "es"
    Markers::ReportMarkers m_marked;
};
