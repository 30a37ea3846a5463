/*
 * Turns a build's report into BuildError values and maps the compiler's line numbers back to lines
 * of the source file. read() hands each trimmed line to lineError(), which tries the compile error
 * forms and then a table of other forms; the first match decides the kind, and addDetails() adds
 * what some kinds carry. Compile errors, and load errors that name a log, also open the named
 * file, so reading a report touches the disk. A file that cannot be read costs only that detail:
 * the error itself is still told. The other functions that take a report or a line of it rest on
 * read().
 */
#include "builder/BuildErrors.h"

#include "platform/MareldoError.h"
#include "platform/PathLookup.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/WinPath.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace {

using Kind = BuildError::Kind;

// "Compile Error in File '<path>', Line <N> : <message>" and its translations.
const QList<QRegularExpression>& compileErrorForms()
{
    // compileError() takes the captures by number, so a translation added here must keep their
    // order: file, line, message.
    static const QList<QRegularExpression> forms = {
        QRegularExpression(QStringLiteral("^Compile Error in File '(.*)', Line (\\d+) : (.*)$")),
        QRegularExpression(
            QStringLiteral("^Kompilierungsfehler in Datei '(.*)', Zeile (\\d+) : (.*)$")),
    };
    return forms;
}

// A line of the report that names no source line: its kind, and the part of it (capture 1)
// that names a file, when it names one.
struct LineForm
{
    Kind kind;
    QRegularExpression pattern;
    int fileCapture = 0; // 0: the line names no file
};

QRegularExpression caseless(const char* pattern)
{
    return QRegularExpression(QString::fromLatin1(pattern),
                              QRegularExpression::CaseInsensitiveOption);
}

const QList<LineForm>& lineForms()
{
    // The first pattern that matches wins, so a narrow form must stand before a broader one that
    // would also match. The Link pattern captures its LNK code, not a file, so its fileCapture
    // stays 0 and addDetails() reads the code from the message.
    static const QList<LineForm> forms = {
        {Kind::Compatibility,
         caseless("^There is a compatibility error between the current project and the "
                  "version-compatible component\\b")},
        {Kind::ProjectRefused, caseless("^A project with the name '.*' is already loaded\\b")},
        {Kind::ProjectRefused, caseless("^The file '(.*)' is already open\\b"), 1},
        {Kind::CodeGenerator, caseless("code generator or linker")},
        {Kind::ToolchainMissing, caseless("^File not found: '?((?:C2|LINK)\\.EXE)'?$"), 1},
        {Kind::Link, caseless("^(?:LINK|\\S+\\.obj) ?: (?:fatal )?error (LNK\\d+)\\b")},
        {Kind::CondComp, caseless("^Invalid syntax for constant declarations\\b")},
        {Kind::CondComp, caseless("^One or more of the properties in '(.*)' was bad\\b"), 1},
        {Kind::Load, caseless("^Errors during load\\.?\\s*(?:Refer to '(.*)')?"), 1},
        {Kind::Edition, caseless("^No make available in the Working Model Edition\\b")},
        {Kind::NotRegistered, caseless("^Error accessing the system registry\\b")},
    };
    return forms;
}

bool startsWord(const QString& line, QLatin1StringView word)
{
    // The word must be followed by whitespace or the line's end, so "Begin" does not match
    // "BeginProperty". The size is compared first, which keeps the index within the line.
    return line.startsWith(word, Qt::CaseInsensitive) &&
           (line.size() == word.size() || line[word.size()].isSpace());
}

// The file a name of the report stands for, as the system stores it: a name without a folder
// is in the project's folder, a drive letter names a folder of the Wine prefix. Empty when
// there is none.
QString onDisk(const QString& name, const QString& projectFolder)
{
    const QString absolute =
        projectFolder.isEmpty() ? WinPath::absolute(name) : WinPath::absolute(name, projectFolder);
    return absolute.isEmpty() ? QString() : PathLookup::locate(absolute);
}

// A file that is not found and one that cannot be read both give a null array, which addDetails()
// checks for. The exception ends here so that one bad name cannot stop the reading of the whole
// report.
QByteArray fileBytes(const QString& name, const QString& projectFolder)
{
    const QString path = onDisk(name, projectFolder);
    if (path.isEmpty())
        return {};
    try {
        return TextFile::readAll(path, QStringLiteral("BuildErrors"));
    } catch (const MareldoError&) {
        return {};
    }
}

std::optional<BuildError> compileError(const QString& line, const QString& projectFolder)
{
    for (const QRegularExpression& form : compileErrorForms()) {
        const QRegularExpressionMatch match = form.match(line);
        if (!match.hasMatch())
            continue;
        BuildError error;
        error.kind = Kind::Compile;
        error.file = match.captured(1);
        error.codeViewLine = match.captured(2).toInt();
        error.message = match.captured(3).trimmed();
        QStringList source;
        for (const QByteArray& sourceLine :
             TextCodec::splitLines(fileBytes(error.file, projectFolder)))
            source.append(TextCodec::decodeLine(sourceLine));
        // The report counts lines as the code view shows them, so the number cannot be used on the
        // file directly. If no line fits, fileLine is -1 and text() shows the code view's number
        // instead.
        error.fileLine = BuildErrors::fileLineOf(source, error.codeViewLine);
        return error;
    }
    return std::nullopt;
}

// What the kinds that name no source line carry besides the line itself.
void addDetails(BuildError& error, const QString& projectFolder)
{
    // Compatibility and Link read their details out of error.message, so the caller must set it
    // first. A pattern that does not match gives empty captures, and the fields stay empty.
    switch (error.kind) {
    case Kind::Compatibility: {
        static const QRegularExpression names(
            QStringLiteral("component: '([^']*)' in the '([^']*)' class module"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = names.match(error.message);
        error.member = match.captured(1);
        error.className = match.captured(2);
        break;
    }
    case Kind::Link: {
        static const QRegularExpression code(QStringLiteral("\\b(LNK\\d+)\\b"));
        static const QRegularExpression opened(
            QStringLiteral("cannot open file [\"']?([^\"']+)[\"']?"),
            QRegularExpression::CaseInsensitiveOption);
        error.linkCode = code.match(error.message).captured(1).toUpper();
        // A message ending in: cannot open file "Foo.lib" gives Foo.lib. The quotes are optional;
        // without them the capture runs on to the end of the line, hence the trimming.
        error.file = opened.match(error.message).captured(1).trimmed();
        break;
    }
    case Kind::Load:
        // The "Refer to" part of the load pattern is optional, so a line without it matches but
        // leaves no log to open.
        if (!error.file.isEmpty()) {
            const QByteArray log = fileBytes(error.file, projectFolder);
            if (!log.isNull())
                error.loadLog = TextCodec::decodeLines(log);
        }
        break;
    default:
        break;
    }
}

std::optional<BuildError> lineError(const QString& line, const QString& projectFolder)
{
    // Compile errors go first because their message is free text. The code generator pattern is
    // not tied to the line's start and could otherwise match words inside such a message.
    if (std::optional<BuildError> compile = compileError(line, projectFolder))
        return compile;
    for (const LineForm& form : lineForms()) {
        const QRegularExpressionMatch match = form.pattern.match(line);
        if (!match.hasMatch())
            continue;
        BuildError error;
        error.kind = form.kind;
        error.message = line;
        if (form.fileCapture > 0)
            error.file = match.captured(form.fileCapture);
        addDetails(error, projectFolder);
        return error;
    }
    return std::nullopt;
}

} // namespace

QString BuildError::kindName(Kind kind)
{
    // There is no default case, so a compiler that warns of unhandled enumerators points out a
    // Kind added without a name. The return after the switch covers values outside the enum.
    switch (kind) {
    case Kind::Compile:
        return QStringLiteral("compile");
    case Kind::Compatibility:
        return QStringLiteral("compatibility");
    case Kind::Load:
        return QStringLiteral("load");
    case Kind::CodeGenerator:
        return QStringLiteral("codegen");
    case Kind::Link:
        return QStringLiteral("link");
    case Kind::ToolchainMissing:
        return QStringLiteral("toolchain-missing");
    case Kind::ProjectRefused:
        return QStringLiteral("project-refused");
    case Kind::CondComp:
        return QStringLiteral("condcomp");
    case Kind::Edition:
        return QStringLiteral("edition");
    case Kind::Dialog:
        return QStringLiteral("dialog");
    case Kind::Timeout:
        return QStringLiteral("timeout");
    case Kind::Crash:
        return QStringLiteral("crash");
    case Kind::Unknown:
        return QStringLiteral("unknown");
    case Kind::Preflight:
        return QStringLiteral("preflight");
    case Kind::NotRegistered:
        return QStringLiteral("not-registered");
    case Kind::RegistrationFailed:
        return QStringLiteral("registration-failed");
    }
    return QStringLiteral("unknown");
}

QString BuildError::text() const
{
    // Only a compile error points into a file; the other lines say what they name themselves.
    if (file.isEmpty() || codeViewLine < 0)
        return message;
    // One arg() call: a path with "%1" in it is text, not a place for the next value.
    if (fileLine > 0)
        return QStringLiteral("%1:%2: %3").arg(file, QString::number(fileLine), message);
    return QStringLiteral("%1: code line %2: %3").arg(file, QString::number(codeViewLine), message);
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
            // VERSION is skipped only as the file's very first line; anywhere later it counts as
            // code.
            if (i == 0 && startsWord(line, QLatin1StringView("VERSION")))
                continue;
            if (startsWord(line, QLatin1StringView("Begin")) ||
                startsWord(line, QLatin1StringView("BeginProperty"))) {
                // Blocks nest, so the depth is counted: an inner End must not close the outer
                // block.
                ++depth;
                continue;
            }
            if (depth > 0) {
                if (startsWord(line, QLatin1StringView("End")) ||
                    startsWord(line, QLatin1StringView("EndProperty")))
                    --depth;
                // Inside a block each line belongs to the designer, whatever it says, and none is
                // counted.
                continue;
            }
            if (startsWord(line, QLatin1StringView("Object")) && line.contains(QLatin1Char('=')))
                continue;
        }
        // This test stands outside the header check because Attribute lines also occur among the
        // code. It leaves inHeader alone, so header lines after an Attribute line are still
        // recognised.
        if (line.startsWith(QLatin1StringView("Attribute "))) {
            continue;
        }
        // The first counted line, even a blank one, closes the header for good. Without this, a
        // later "End" or "Begin" in the code would be taken for part of a designer block.
        inHeader = false;
        if (code == codeViewLine)
            return static_cast<int>(i + 1);
        ++code;
    }
    // A negative codeViewLine ends here too, as the count starts at 0 and only grows.
    return -1;
}

Findings read(const QString& report, const QString& projectFolder)
{
    Findings findings;
    QSet<QString> seen; // the compiler says some things twice
    for (const QString& raw : report.split(QLatin1Char('\n'))) {
        // Trimming also takes off the carriage return that splitting at the line feed leaves
        // behind, which patterns ending in $ and the comparison with seen lines rely on.
        const QString line = raw.trimmed();
        if (line.isEmpty() || seen.contains(line))
            continue;
        std::optional<BuildError> error = lineError(line, projectFolder);
        if (!error)
            continue;
        // Only recognised lines are remembered, and a repeat must be the same text after trimming
        // to be dropped.
        seen.insert(line);
        if (error->isWarning()) {
            findings.warnings.append(*error);
            continue;
        }
        // Bad constants are told with the project's properties after them: one error.
        if (error->kind == Kind::CondComp) {
            // The first such error keeps its message and takes the file from a later one if it has
            // none. "Invalid syntax for constant declarations" followed by "One or more of the
            // properties in 'A.vbp' was bad" becomes one error, with the first text and file
            // A.vbp.
            const auto earlier =
                std::find_if(findings.errors.begin(), findings.errors.end(),
                             [](const BuildError& e) { return e.kind == Kind::CondComp; });
            if (earlier != findings.errors.end()) {
                if (earlier->file.isEmpty())
                    earlier->file = error->file;
                continue;
            }
        }
        findings.errors.append(*error);
    }
    return findings;
}

QList<BuildError> parse(const QString& report)
{
    // No project folder is passed on, so bare file names are resolved by WinPath::absolute()
    // alone.
    return read(report).errors;
}

bool isFailureLine(const QString& line)
{
    // parse() leaves warnings out, so a line that only tells of the registry is not a failure. The
    // "failed." line has no BuildError form and needs its own pattern.
    static const QRegularExpression failed(QStringLiteral("^Build of '.*' failed\\.$"));
    const QString trimmed = line.trimmed();
    // The line this program writes for a build ended behind a dialog is one too.
    return !parse(trimmed).isEmpty() || failed.match(trimmed).hasMatch() ||
           trimmed.startsWith(QLatin1StringView("Blocked by a dialog: "));
}

QString firstErrorText(const QString& report)
{
    // A report with only warnings gives no errors here and falls through to its first line with
    // text; a blank report gives an empty string.
    const QList<BuildError> errors = parse(report);
    if (!errors.isEmpty())
        return errors.first().text();
    for (const QString& line : report.split(QStringLiteral("\r\n"))) {
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    }
    return {};
}

} // namespace BuildErrors
