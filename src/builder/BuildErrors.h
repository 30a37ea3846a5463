#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One error or warning of a build: read from the compiler's report, or told by the run itself (a
// dialog, the time limit, a crash).
struct BuildError
{
    enum class Kind {
        Compile,          // "Compile Error in File '...', Line N : ..."
        Compatibility,    // a member incompatible with the version-compatible component
        Load,             // "Errors during load. Refer to '<form>.log'"
        CodeGenerator,    // the code generator or the linker failed unexpectedly
        Link,             // "LINK : fatal error LNKnnnn: ..."
        ToolchainMissing, // "File not found: C2.EXE" (or LINK.EXE)
        ProjectRefused,   // a project of that name already loaded, the file already open
        CondComp,         // bad conditional-compilation constants or project properties
        Edition,          // an edition of the compiler that cannot make
        Dialog,           // the compiler waited on a dialog and was ended
        Timeout,          // the compiler did not end within the limit
        Crash,            // the compiler ended abnormally
        Unknown,          // the build failed and the report says nothing this program reads
        Preflight,        // not built: a check before the build found it could not succeed
        NotRegistered,    // a warning: built, but the registry could not be written
        // a warning: built, but registering the compiled file afterwards failed
        RegistrationFailed,
    };

    Kind kind = Kind::Unknown;
    QString file;          // as the report names it; empty when it names none
    int codeViewLine = -1; // as the report counts: lines of the code view, from 0
    int fileLine = -1;     // the same line in the file, from 1; -1 when it cannot be found
    QString message;
    QString className; // Compatibility: the class module
    QString member;    // Compatibility: the member
    QString linkCode;  // Link: "LNK1104"
    QString loadLog;   // Load: the contents of the log it names, when readable

    // The kind's name on the command line, in JSON and JUnit: "compile", "compatibility",
    // "load", "codegen", "link", "toolchain-missing", "project-refused", "condcomp", "edition",
    // "dialog", "timeout", "crash", "unknown", "preflight", "not-registered",
    // "registration-failed".
    static QString kindName(Kind kind);
    QString kindName() const { return kindName(kind); }
    // Warnings leave a build that succeeded "ok".
    bool isWarning() const
    {
        return kind == Kind::NotRegistered || kind == Kind::RegistrationFailed;
    }

    // What a person acts on: "file:line: message" (the file's line when known, else the code
    // view's line, marked as such), or the message alone.
    QString text() const;
};

namespace BuildErrors {

// What one build's part of the report tells, errors and warnings apart.
struct Findings
{
    QList<BuildError> errors;
    QList<BuildError> warnings;
};

// The errors and warnings of one build's part of the report, in English and the known other
// languages. `projectFolder` is where names the report gives without a folder (a form's load
// log) are looked for.
Findings read(const QString& report, const QString& projectFolder = QString());

// The errors alone.
QList<BuildError> parse(const QString& report);

// The line of the file (from 1) that the code view shows as line `codeViewLine` (from 0): the
// view leaves out the VERSION line, the header and designer block (Object lines, Begin ... End)
// and every Attribute line. -1 when the file has no such line.
int fileLineOf(const QStringList& fileLines, int codeViewLine);

// Whether a line of the report tells of a failure: an error it can read, or a build that failed.
bool isFailureLine(const QString& line);

// The text for the row after a failed build: the first error's, else the report's first line
// that is not empty.
QString firstErrorText(const QString& report);

} // namespace BuildErrors
