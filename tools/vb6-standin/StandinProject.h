#pragma once

#include <optional>
#include <string>
#include <vector>

// A project file as the compiler reads it: its sources in the file's order (each form's binary
// companion right after it), the projects it references ("*\A"), and its compiled file's name.
// Names are resolved against the project's folder as Windows resolves them.
class StandinProject
{
public:
    // Nothing when the file cannot be read.
    static std::optional<StandinProject> read(const std::string& path);

    const std::vector<std::string>& sources() const { return m_sources; }
    const std::vector<std::string>& references() const { return m_references; }
    // ExeName32 without its quotes; its blanks are kept, as VB names the build by them.
    const std::string& exeName() const { return m_exeName; }
    // The compiled file's path, under Path32 when the project gives one; empty when the project
    // names no compiled file, or names it on a drive that has no folder.
    std::string compiledFile() const;
    // Whether the compiled file is there and no source was changed after it was written.
    bool isBuiltFromItsSources() const;
    // Whether each successful build counts the revision up in the project file
    // (AutoIncrementVer=1).
    bool countsRevisions() const { return m_countsRevisions; }
    // The compiled file goes to `folder` whatever Path32 says, as /outdir asks.
    void setOutputFolder(const std::string& folder) { m_path32 = folder; }

private:
    void readLine(const std::string& line);
    void addSource(const std::string& source);

    std::string m_folder; // absolute: where the project's names start
    std::vector<std::string> m_sources;
    std::vector<std::string> m_references;
    std::string m_exeName;
    std::string m_path32;
    bool m_countsRevisions = false;
};
