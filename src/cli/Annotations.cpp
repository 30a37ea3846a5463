/*
 * Turns a project's record into findings and writes them as GitHub workflow commands or as
 * MSBuild-style diagnostics. findings() picks the errors and warnings and makes their paths
 * relative to the folder that is current at that moment; github() and msbuild() then only format
 * them, one line for each finding.
 */
#include "cli/Annotations.h"

#include "builder/RunRecord.h"
#include "platform/WinPath.h"

#include <QDir>

namespace {

// One line of text: a message that spans lines would end the annotation at its first break.
QString oneLine(const QString& text)
{
    QString line = text;
    // The pair goes first, so that a CRLF gives one space and not two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.trimmed();
}

Annotations::Finding finding(const ProjectRecord& project, const ErrorRecord& error, bool warning)
{
    const QString label = project.name.isEmpty() ? project.project : project.name;
    // An error without a path points at the project file, and its line is dropped, since it would
    // not be a line of that file.
    const QString where = error.path.isEmpty() ? project.project : error.path;
    return {label,
            Annotations::relativePath(where),
            error.path.isEmpty() ? -1 : error.line,
            error.kind,
            error.message,
            warning};
}

} // namespace

namespace Annotations {

QList<Finding> findings(const ProjectRecord& project)
{
    QList<Finding> found;
    // An error recorded for a project that did not fail is left out; warnings are given either
    // way.
    if (project.failed() && !project.firstError.isEmpty())
        found.append(finding(project, project.firstError, false));
    for (const ErrorRecord& warning : project.warnings)
        found.append(finding(project, warning, true));
    return found;
}

QString relativePath(const QString& path)
{
    const QString absolute = WinPath::absolute(path);
    if (absolute.isEmpty())
        return path;
    // On Windows a file on another drive has no relative form and stays absolute.
    return QDir::fromNativeSeparators(QDir::current().relativeFilePath(absolute));
}

QString githubData(const QString& text)
{
    QString escaped = text;
    // The percent sign goes first, or the escapes added after it would be escaped again: `5%` and
    // a line feed become `5%25%0A`.
    escaped.replace(QLatin1Char('%'), QStringLiteral("%25"))
        .replace(QLatin1Char('\r'), QStringLiteral("%0D"))
        .replace(QLatin1Char('\n'), QStringLiteral("%0A"));
    return escaped;
}

QString githubProperty(const QString& text)
{
    // Colons and commas delimit the properties of a command, so values must not hold them:
    // `C:/a,b` becomes `C%3A/a%2Cb`.
    return githubData(text)
        .replace(QLatin1Char(':'), QStringLiteral("%3A"))
        .replace(QLatin1Char(','), QStringLiteral("%2C"));
}

QString github(const QList<Finding>& findings)
{
    QString lines;
    for (const Finding& found : findings) {
        QString properties = QStringLiteral("file=") + githubProperty(found.path);
        if (found.line > 0)
            properties += QStringLiteral(",line=") + QString::number(found.line);
        properties += QStringLiteral(",title=") + githubProperty(found.project);
        lines += (found.warning ? QStringLiteral("::warning ") : QStringLiteral("::error ")) +
                 properties + QStringLiteral("::") + githubData(found.message) + QLatin1Char('\n');
    }
    return lines;
}

QString msbuild(const QList<Finding>& findings)
{
    QString lines;
    for (const Finding& found : findings) {
        QString origin = found.path;
        if (found.line > 0)
            origin += QLatin1Char('(') + QString::number(found.line) + QLatin1Char(')');
        lines += origin +
                 (found.warning ? QStringLiteral(": warning VB") : QStringLiteral(": error VB")) +
                 found.kind + QStringLiteral(": ") + oneLine(found.message) + QLatin1Char('\n');
    }
    return lines;
}

} // namespace Annotations
