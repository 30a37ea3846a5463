/*
 * Reads a compiler's report into errors and finds the text to show for a failed build. The parse
 * function matches the report line by line, and for a compile error it also opens the named source
 * file so that fileLineOf can turn the code view's line into a line of the file. The other
 * functions build on parse, so they may read source files too.
 */
#include "builder/BuildErrors.h"

#include "platform/MareldoError.h"
#include "platform/TextFile.h"

#include <QRegularExpression>

namespace {

// "Compile Error in File '<path>', Line <N> : <message>" and its translations.
const QList<QRegularExpression>& compileErrorForms()
{
    static const QList<QRegularExpression> forms = {
        QRegularExpression(QStringLiteral("^Compile Error in File '(.*)', Line (\\d+) : (.*)$")),
        QRegularExpression(
            QStringLiteral("^Kompilierungsfehler in Datei '(.*)', Zeile (\\d+) : (.*)$")),
    };
    return forms;
}

// Matches a whole word in any case: "Begin VB.Form" starts with "Begin", but "BeginProperty Font"
// does not, which is why callers test for both.
bool startsWord(const QString& line, QLatin1StringView word)
{
    return line.startsWith(word, Qt::CaseInsensitive) &&
           (line.size() == word.size() || line[word.size()].isSpace());
}

QStringList sourceLines(const QString& file)
{
    try {
        return TextFile::readLines(file, QStringLiteral("BuildErrors"));
    } catch (const MareldoError&) {
        // An unreadable file counts as having no lines: fileLineOf then gives -1 and the error is
        // shown with its code view line.
        return {};
    }
}

} // namespace

QString BuildError::text() const
{
    if (file.isEmpty())
        return message;
    if (fileLine > 0)
        return QStringLiteral("%1:%2: %3").arg(file).arg(fileLine).arg(message);
    return QStringLiteral("%1: code line %2: %3").arg(file).arg(codeViewLine).arg(message);
}

namespace BuildErrors {

int fileLineOf(const QStringList& fileLines, int codeViewLine)
{
    int code = 0;
    int depth = 0;
    bool inHeader = true; // before the first line of code
    for (qsizetype i = 0; i < fileLines.size(); ++i) {
        const QString line = fileLines[i].trimmed();
        if (inHeader) {
            if (i == 0 && startsWord(line, QLatin1StringView("VERSION")))
                continue;
            if (startsWord(line, QLatin1StringView("Begin")) ||
                startsWord(line, QLatin1StringView("BeginProperty"))) {
                ++depth;
                continue;
            }
            // Inside a block every line is skipped, and only the End that brings depth back to 0
            // closes the outermost one.
            if (depth > 0) {
                if (startsWord(line, QLatin1StringView("End")) ||
                    startsWord(line, QLatin1StringView("EndProperty")))
                    --depth;
                continue;
            }
            if (startsWord(line, QLatin1StringView("Object")) && line.contains(QLatin1Char('=')))
                continue;
        }
        // Tested outside the header check because Attribute lines also occur between lines of
        // code. They do not end the header.
        if (line.startsWith(QLatin1StringView("Attribute "))) {
            continue;
        }
        // The first line that is not skipped ends the header for good, even a blank one, so a
        // later line starting with "Begin" or "Object" counts as code.
        inHeader = false;
        if (code == codeViewLine)
            return static_cast<int>(i + 1);
        ++code;
    }
    return -1;
}

QList<BuildError> parse(const QString& report)
{
    QList<BuildError> errors;
    for (const QString& raw : report.split(QStringLiteral("\r\n"))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        bool matched = false;
        for (const QRegularExpression& form : compileErrorForms()) {
            const QRegularExpressionMatch match = form.match(line);
            if (!match.hasMatch())
                continue;
            BuildError error;
            error.kind = BuildError::Kind::Compile;
            error.file = match.captured(1);
            error.codeViewLine = match.captured(2).toInt();
            error.message = match.captured(3).trimmed();
            error.fileLine = fileLineOf(sourceLines(error.file), error.codeViewLine);
            errors.append(error);
            matched = true;
            break;
        }
        // A line already taken as a compile error must not be added again because its message
        // contains one of the phrases below. Lines that fit no form are dropped.
        if (matched)
            continue;
        if (line.contains(QLatin1StringView("code generator or linker"), Qt::CaseInsensitive))
            errors.append({BuildError::Kind::CodeGenerator, {}, -1, -1, line});
        else if (line.startsWith(QLatin1StringView("Errors during load"), Qt::CaseInsensitive))
            errors.append({BuildError::Kind::Load, {}, -1, -1, line});
    }
    return errors;
}

bool isFailureLine(const QString& line)
{
    static const QRegularExpression failed(QStringLiteral("^Build of '.*' failed\\.$"));
    const QString trimmed = line.trimmed();
    return !parse(trimmed).isEmpty() || failed.match(trimmed).hasMatch();
}

QString firstErrorText(const QString& report)
{
    const QList<BuildError> errors = parse(report);
    if (!errors.isEmpty())
        return errors.first().text();
    // No known error was found, for instance in a report in another language, so the first line
    // with text stands in. A blank report gives an empty string.
    for (const QString& line : report.split(QStringLiteral("\r\n"))) {
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    }
    return {};
}

} // namespace BuildErrors
