#pragma once

#include <QString>
#include <QStringView>

#include <optional>

class TypeLibRegistry;

// A registered library a project is built against, as its project file names it:
//   Reference=*\G{LIBID}#major.minor#lcid#hint path#description   (a type library)
//   Object={LIBID}#major.minor#lcid; FILE                           (a control)
// The version and the lcid are hex. The compiler loads the file registered for the library and
// falls back on the hint only when none is.
struct LibraryReference
{
    enum class Kind { TypeLib, Control };

    Kind kind = Kind::TypeLib;
    QString libid; // "{...}" as written
    quint16 major = 0;
    quint16 minor = 0;
    QString lcid; // hex, as written
    // Where the project's author had the file: a path for a type library, a file name for a
    // control.
    QString hint;

    // The reference a project file's line makes; nothing for any other line, a reference to a
    // project ("*\A") or a field that is malformed.
    static std::optional<LibraryReference> parse(QStringView line);

    // The local path of the file the compiler would load: the one registered, else the hint (a
    // type library's resolved against the project's folder; a control's looked for in the
    // project's folder, then in the Windows system folder), each only when a file is there.
    // Empty when there is none.
    QString resolve(const TypeLibRegistry& registry, const QString& projectFolder) const;
    // Its two halves: the registered file (the same for every project), and the hint's.
    QString registeredFile(const TypeLibRegistry& registry) const;
    QString hintFile(const QString& projectFolder) const;
};

// The line with the hint path of a "Reference=*\G" line left empty, since it differs from machine
// to machine; any other line as it is.
QString lineWithoutHint(QStringView line);
// Whether lineWithoutHint() may make another text of the line.
bool mayHaveHint(QStringView line);
