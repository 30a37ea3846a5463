#pragma once

#include "platform/FileTime.h"

#include <QList>
#include <QString>

// One thing the analysis found about whether a project's compiled file is current: why it must be
// rebuilt, or, for a current one, what was newest. A row carries all of them, so that a user sees
// why without running anything again.
struct StaleReason
{
    enum class Kind {
        OutputMissing,       // the compiled file is not there (file: where it goes; empty: no name)
        SourceNewer,         // a source was written after the compiled file
        SourceUnreadable,    // a source cannot be read (file: the entry as the project gives it)
        NewestInput,         // current: the newest input and its time (file empty: no inputs)
        ProjectFileNewer,    // the project file was written after the compiled file
        ReferenceNewer,      // a referenced library or control is newer than the compiled file
        CompatFileNewer,     // the binary-compatibility file is newer than the compiled file
        ReferenceUnresolved, // a library reference leads to no file (file: the line's library)
        ProjectFileChanged,  // the project file's content differs from the last build's
        SourceChanged,       // a source differs from the last build's, or is new to the project
        ReferenceChanged,    // a referenced library differs from the one built against
        CompatFileChanged,   // the compatibility file differs from the last build's
        SettingsChanged,     // a build setting differs (file: the setting's name)
        OutputReplaced,      // the compiled file is not the one the last build wrote
        DependencyStale,     // a project it references is to be rebuilt
        DependencyNewer,     // a project it references has a newer (or, exactly, another) output
        ProjectUnreadable,   // the project file is there but cannot be read as one
        ProjectMissing,      // no project file is there
    };

    Kind kind = Kind::NewestInput;
    QString file{};
    FileTime time = FileTime::zero();
    FileTime compiledTime = FileTime::zero();

    bool operator==(const StaleReason&) const = default;

    // The name the command line and the state file use: "source-newer" and so on.
    static QString kindName(Kind kind);
    // Whether the reason alone makes the project one to rebuild: the newest input and a reference
    // that leads nowhere only tell.
    bool makesStale() const;
    // One line: the kind's name, the file and, where they matter, both times.
    QString text() const;
    // A time as the explanations show it: local, to the millisecond.
    static QString timeText(FileTime time);
};

namespace StaleReasons {

// Whether any of them makes the project one to rebuild.
bool anyStale(const QList<StaleReason>& reasons);
// All of them on one line, separated by "; ".
QString text(const QList<StaleReason>& reasons);

} // namespace StaleReasons
