#pragma once

#include <QList>
#include <QString>

struct clsPropVBP;

// How an ActiveX project keeps its interfaces from one build to the next, as its project file
// says (Type, CompatibleMode, CompatibleEXE32), and what the analysis found of the file it keeps
// them with.
struct CompatibilitySetting
{
    // CompatibleMode: 0 none, 1 with the project's own last build, 2 with a given compiled file.
    enum class Mode : quint8 { None, Project, Binary };
    // What the analysis found at `file`, for binary compatibility.
    enum class FileState : quint8 { Ok, Missing, SameAsOutput };

    bool activeX = false; // Type OleDll, OleExe or Control: only these have interfaces to keep
    Mode mode = Mode::None;
    // Beside the flags: every row of a list holds one (32 bytes rather than 40).
    FileState state = FileState::Ok;
    QString file; // CompatibleEXE32 made a local path against the project's folder; may be empty

    // Whether the compiler checks the build against a compatibility file.
    bool binary() const { return activeX && mode == Mode::Binary; }

    // Read from the project's key=value lines; `compiledFile` is the project's output (local).
    // Looks at the disk only for a project with binary compatibility.
    static CompatibilitySetting of(const QList<clsPropVBP>& properties, const QString& projectPath,
                                   const QString& compiledFile);
    // Whether two local paths name one file, letter case aside.
    static bool sameFile(const QString& a, const QString& b);
};
