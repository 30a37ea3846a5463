/*
 * Turns a project group file into the full paths of the projects it names. Reading decodes the
 * file, checks its opening word and hands the text to the line parser, which needs the group's
 * path only to resolve relative names and does not open the projects. Failures on the way leave as
 * exceptions that name the group file.
 */
#include "projectlist/ProjectGroupFile.h"

#include "platform/MareldoError.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/WinPath.h"

#include <QSet>
#include <QStringTokenizer>

namespace ProjectGroupFile {

bool isGroup(const QString& path)
{
    return WinPath::extension(path).toLower() == QLatin1String("vbg");
}

QStringList projects(const QString& groupPath, QStringView text)
{
    const QString full = WinPath::absolute(groupPath);
    // Cutting off the file name keeps the separator at the end: "/p/g/all.vbg" has 12 characters,
    // less 7 leaves "/p/g/".
    const QString folder = full.left(full.size() - WinPath::fileNamePart(full).size());
    QStringList found;
    QSet<QString> seen;
    for (const QStringView line : QStringTokenizer(text, QLatin1Char('\n'))) {
        QStringView value;
        // Keys count only at the very start of a line and in this letter case. Neither is a prefix
        // of the other, so at most one matches; other lines leave the value empty and are skipped.
        for (const QLatin1StringView key :
             {QLatin1StringView("StartupProject="), QLatin1StringView("Project=")}) {
            if (line.startsWith(key))
                value = line.sliced(key.size()).trimmed();
        }
        if (value.isEmpty())
            continue;
        const QString project = WinPath::toNative(WinPath::absolute(value.toString(), folder));
        // A drive that is not mapped names no project here.
        if (project.isEmpty())
            continue;
        // A project named twice, in other letter case too, is one project.
        const QString key = WinPath::sameFileKey(project);
        // The first mention sets both the place in the result and the spelling kept.
        if (!seen.contains(key)) {
            seen.insert(key);
            found.append(project);
        }
    }
    return found;
}

QStringList read(const QString& groupPath)
{
    const QString source = QStringLiteral("ProjectGroupFile");
    QString text;
    try {
        text = TextCodec::decodeLines(TextFile::readAll(groupPath, source));
    } catch (const MareldoError& error) {
        // Number and source pass through unchanged, so callers can still tell the kinds of failure
        // apart; only the description gains the path.
        throw MareldoError(error.number(), error.source(),
                           groupPath + QStringLiteral(": ") + error.description());
    }
    // VB writes the group's version on the first line; anything else is no group of projects.
    if (!QStringView(text).trimmed().startsWith(QLatin1String("VBGROUP")))
        throw MareldoError(ErrorNumber::InvalidCall, source,
                           groupPath + QStringLiteral(": not a project group file"));
    return projects(groupPath, text);
}

} // namespace ProjectGroupFile
