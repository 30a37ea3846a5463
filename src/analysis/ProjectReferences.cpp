#include "analysis/ProjectReferences.h"

#include "analysis/clsVBPParser.h"
#include "analysis/ProjectStatus.h"
#include "platform/MareldoError.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/WinPath.h"

#include <QStringTokenizer>

namespace {

constexpr QLatin1StringView kReference("Reference=");
constexpr QLatin1StringView kObject("Object=");
constexpr QLatin1StringView kExeName("ExeName32=");
// A reference to another project's file, and one to a registered type library.
constexpr QLatin1StringView kProjectMark("*\\A");
constexpr QLatin1StringView kLibraryMark("*\\G");

QString projectFolder(const QString& projectPath)
{
    const QString full = WinPath::absolute(projectPath);
    return full.left(full.size() - WinPath::fileNamePart(full).size());
}

QString withoutQuotes(QStringView text)
{
    QString plain = text.trimmed().toString();
    plain.remove(QLatin1Char('"'));
    return plain;
}

} // namespace

ProjectReferences ProjectReferences::fromText(const QString& projectPath, QStringView text)
{
    ProjectReferences references;
    QString folder;
    const auto addProject = [&](QStringView relative) {
        if (folder.isEmpty())
            folder = projectFolder(projectPath);
        // A drive that is not mapped leads nowhere: no project of the list is there.
        const QString full = WinPath::absolute(relative.trimmed().toString(), folder);
        if (!full.isEmpty())
            references.projects.append(full);
    };
    const auto addLibrary = [&](QStringView path) {
        const QString name = WinPath::fileNamePart(path.trimmed().toString());
        if (!name.isEmpty())
            references.libraries.append(name);
    };
    for (const QStringView line : QStringTokenizer(text, QLatin1Char('\n'))) {
        if (line.startsWith(kReference) || line.startsWith(kObject)) {
            const QStringView value =
                line.sliced(line.startsWith(kReference) ? kReference.size() : kObject.size());
            if (value.startsWith(kProjectMark)) {
                // A control project of the same group is an "Object=" line of this form too.
                addProject(value.sliced(kProjectMark.size()));
            } else if (value.startsWith(kLibraryMark)) {
                // {LIBID}#version#lcid#path#description: the path is the fourth field.
                const QList<QStringView> fields = value.split(QLatin1Char('#'));
                if (fields.size() >= 4)
                    addLibrary(fields[3]);
            } else if (line.startsWith(kObject)) {
                // {LIBID}#version#lcid; FILE
                const qsizetype semicolon = value.lastIndexOf(QLatin1Char(';'));
                if (semicolon >= 0)
                    addLibrary(value.sliced(semicolon + 1));
            }
        } else if (line.startsWith(kExeName)) {
            // A later line wins, as it does for the reader of the project's own files.
            references.compiledName =
                WinPath::fileNamePart(withoutQuotes(line.sliced(kExeName.size())));
        }
    }
    return references;
}

ProjectReferences ProjectReferences::read(const QString& projectPath)
{
    try {
        const QByteArray bytes =
            TextFile::readAll(projectPath, QStringLiteral("ProjectReferences"));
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
