/*
 * Gathers what a project refers to: other projects by full path, and libraries by file name
 * together with their original lines. One function sorts a single line into these lists, and the
 * others read a whole file or text through the project parser. A file that cannot be read comes
 * back as a result with its error set, not as an exception.
 */
#include "analysis/ProjectReferences.h"

#include "analysis/clsVBPParser.h"
#include "analysis/LinePrefix.h"
#include "analysis/ProjectStatus.h"
#include "platform/MareldoError.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/WinPath.h"

namespace {

constexpr QLatin1StringView kReference("Reference=");
constexpr QLatin1StringView kObject("Object=");
// A reference to another project's file, and one to a registered type library.
constexpr QLatin1StringView kProjectMark("*\\A");
constexpr QLatin1StringView kLibraryMark("*\\G");

// Cuts the length of the file name off the full path, so the folder keeps its trailing separator.
QString projectFolder(const QString& projectPath)
{
    const QString full = WinPath::absolute(projectPath);
    return full.left(full.size() - WinPath::fileNamePart(full).size());
}

} // namespace

// The folder is a cache owned by the caller: pass it empty at first, then the same string for
// further lines of that project. It is worked out at the first project reference, so a project
// without one does not pay for it.
void ProjectReferences::readLine(QStringView line, const QString& projectPath, QString& folder)
{
    const bool reference = LinePrefix::startsWith(line, kReference);
    if (!reference && !LinePrefix::startsWith(line, kObject))
        return;
    const QStringView value = line.sliced(reference ? kReference.size() : kObject.size());
    if (value.startsWith(kProjectMark)) {
        // A control project of the same group is an "Object=" line of this form too.
        if (folder.isEmpty())
            folder = projectFolder(projectPath);
        // A drive that is not mapped leads nowhere: no project of the list is there.
        const QString full =
            WinPath::absolute(value.sliced(kProjectMark.size()).trimmed().toString(), folder);
        if (!full.isEmpty())
            projects.append(full);
        return;
    }
    QStringView library;
    if (value.startsWith(kLibraryMark)) {
        // {LIBID}#version#lcid#path#description: the path is the fourth field.
        const QList<QStringView> fields = value.split(QLatin1Char('#'));
        // In *\G{X}#1.0#0#C:\a.dll#Text, field 3 is C:\a.dll. With fewer fields there is no path,
        // and the line is dropped entirely.
        if (fields.size() < 4)
            return;
        library = fields[3];
    } else if (!reference) {
        // {LIBID}#version#lcid; FILE
        const qsizetype semicolon = value.lastIndexOf(QLatin1Char(';'));
        if (semicolon < 0)
            return;
        library = value.sliced(semicolon + 1);
    }
    const QString name = WinPath::fileNamePart(library.trimmed().toString());
    if (!name.isEmpty())
        libraries.append(name);
    // The line is kept even when no file name came out of it, so the two library lists can differ
    // in length and must not be paired by index.
    libraryLines.append(line.toString());
}

QString ProjectReferences::compiledNameOf(QStringView exeName)
{
    return WinPath::fileNamePart(exeName.trimmed().toString());
}

ProjectReferences ProjectReferences::fromText(const QString& projectPath, QStringView text)
{
    return clsVBPParser::referencesOf(projectPath, text);
}

ProjectReferences ProjectReferences::read(const QString& projectPath)
{
    try {
        const QByteArray bytes =
            TextFile::readAll(projectPath, QStringLiteral("ProjectReferences"));
        // Tested on the raw bytes, before the cost of decoding a file that is no project.
        if (clsVBPParser::isProjectFile(bytes))
            return fromText(projectPath, TextCodec::decodeLines(bytes));
        ProjectReferences unread;
        unread.error = ProjectStatus::notAProjectText();
        return unread;
    } catch (const MareldoError& error) {
        ProjectReferences unread;
        unread.error = error.description();
        return unread;
    }
}
