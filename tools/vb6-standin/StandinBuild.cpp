#include "StandinBuild.h"

#include "DialogMarker.h"
#include "FileBytes.h"
#include "LineCodec.h"
#include "Markers.h"
#include "RevisionCount.h"
#include "StandinProject.h"
#include "ThisProcess.h"

#include <iostream>

namespace {

// Not the other system's bytes, so that a test can tell which of the two built the file.
#ifdef _WIN32
const std::string kCompiledBytes = "MZ stand-in build for Windows\r\n";
#else
const std::string kCompiledBytes = "MZ stand-in build\n";
#endif

} // namespace

void StandinBuild::report(const std::string& line) const
{
    if (!FileBytes::append(m_log, LineCodec::encodeLine(line) + "\r\n"))
        throw LogNotWritable("cannot write the log '" + m_log + "'");
}

void StandinBuild::reportMarked() const
{
    for (const std::string& line : m_marked.lines)
        report(line);
}

int StandinBuild::fail(const std::string& name, const std::string& reason) const
{
    if (!reason.empty())
        report(reason);
    reportMarked();
    // A localized compiler's failure ends with the error alone.
    if (m_language.empty() && !m_marked.noLastLine)
        report("Build of '" + name + "' failed.");
    return m_marked.exitCode.value_or(0) != 0 ? *m_marked.exitCode : 1;
}

void StandinBuild::spendProcessorTime() const
{
    // Processor time, not wall time: two stand-ins sharing one core take twice as long, as two
    // compilers would.
    const auto until = ThisProcess::processorTime() + m_compileCost;
    volatile unsigned work = 0;
    while (ThisProcess::processorTime() < until) {
        for (int i = 0; i < 10000; ++i)
            work = work * 31 + static_cast<unsigned>(i);
    }
}

std::string StandinBuild::examine(const std::vector<std::string>& sources) const
{
    for (const std::string& source : sources) {
        std::string bytes;
        if (!FileBytes::read(source, bytes))
            return "File not found: '" + source + "'";
        spendProcessorTime();
        // Decoded, so that a byte order mark does not hide the keyword of the line it opens.
        std::vector<std::string> lines = LineCodec::splitLines(bytes);
        for (std::string& line : lines)
            line = LineCodec::decodeLine(line);
        const std::size_t failing = Markers::failingLine(lines);
        if (failing == 0)
            continue;
        const std::string line = std::to_string(Markers::codeViewLine(lines, failing));
        if (m_language == "de")
            return "Kompilierungsfehler in Datei '" + source + "', Zeile " + line +
                   " : Syntaxfehler";
        return "Compile Error in File '" + source + "', Line " + line + " : Syntax error";
    }
    return {};
}

std::string StandinBuild::outdatedReference(const StandinProject& project) const
{
    // Building against a library that is missing or older than its sources is what a wrong build
    // order does: the stand-in refuses it, so that such an order cannot pass unnoticed.
    for (const std::string& reference : project.references()) {
        const std::optional<StandinProject> used = StandinProject::read(reference);
        if (!used || used->compiledFile().empty())
            return reference;
        if (!used->isBuiltFromItsSources())
            return used->compiledFile();
    }
    return {};
}

void StandinBuild::countRevisionUp() const
{
    // The compiled file is written by then: a project file that cannot be written back leaves the
    // build standing, with the revision it had.
    std::string bytes;
    if (FileBytes::read(m_project, bytes))
        FileBytes::replace(m_project, RevisionCount::countedUp(bytes));
}

int StandinBuild::run()
{
    std::optional<StandinProject> project = StandinProject::read(m_project);
    if (!project) {
        std::cerr << "vb6-standin: cannot read the project '" << m_project << "'\n";
        return 1;
    }
    if (!m_outDir.empty())
        project->setOutputFolder(m_outDir);

    Markers::waitAsMarked(project->sources());
    DialogMarker::showAsMarked(project->sources());
    m_language = Markers::languageOf(project->sources());
    m_marked = Markers::reportMarkersOf(project->sources());
    // VB6's report opens with an empty line and names the build by its ExeName32 value.
    report({});
    const std::string compiled = project->compiledFile();
    if (compiled.empty())
        return fail(m_project, "No compiled file named in '" + m_project + "'");
    const std::string name = project->exeName();
    if (const std::string finding = examine(project->sources()); !finding.empty())
        return fail(name, finding);
    if (const std::string stale = outdatedReference(*project); !stale.empty())
        return fail(name, "Reference not built or out of date: '" + stale + "'");
    // A test that plays a failure by its report lines alone.
    if (m_marked.exitCode.value_or(0) != 0)
        return fail(name, {});

    std::string compiledBytes = kCompiledBytes;
    if (!m_marked.compiledFrom.empty() && !FileBytes::read(m_marked.compiledFrom, compiledBytes))
        return fail(name, "File not found: '" + m_marked.compiledFrom + "'");
    if (!FileBytes::replace(compiled, compiledBytes))
        return fail(name, "Permission denied: '" + compiled + "'");
    if (project->countsRevisions())
        countRevisionUp();
    reportMarked();
    if (m_marked.noLastLine)
        return 0;
    if (m_language == "de")
        report("'" + name + "' wurde erfolgreich erstellt.");
    else if (m_language == "es")
        report("La generaci\u00F3n de '" + name + "' ha tenido \u00E9xito.");
    else
        report("Build of '" + name + "' succeeded.");
    return 0;
}
