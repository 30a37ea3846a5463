#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// What a project file says about the projects and libraries it is built against, and the name of
// the file it compiles to: enough to tell which projects of a list must be built before it.
struct ProjectReferences
{
    // Full paths of the project files it references ("*\A" lines), as found without the disk.
    QStringList projects;
    // File names of the type and control libraries it references ("*\G" and "Object=" lines).
    QStringList libraries;
    // Those lines themselves, as the project file has them.
    QStringList libraryLines;
    // The file name its ExeName32 gives, without any folder; empty when it names none.
    QString compiledName;
    // The folder its Path32 gives, as the project file has it (quotes removed); empty when it
    // names none, and the compiled file goes beside the project file.
    QString compiledFolder;
    // Why the project file could not be read; empty when it was.
    QString error;

    // Takes in one line of the project file at `projectPath`, when it references a project or a
    // library. `folder` is that project's folder, which relative references start from: worked
    // out at the first reference that needs it.
    void readLine(QStringView line, const QString& projectPath, QString& folder);
    // The compiled file's name an ExeName32 value (without its quotes) gives.
    static QString compiledNameOf(QStringView exeName);

    // The lines of a project file at `projectPath`, read as the project reader reads them.
    static ProjectReferences fromText(const QString& projectPath, QStringView text);
    // Reads the project file; a file that cannot be read gives no references and the reason.
    static ProjectReferences read(const QString& projectPath);
};
