/*
 * Turns analysed project rows into lists of findings, in one pass per project followed by one pass
 * across projects. The first pass reads the project file, collects its name and the sources that
 * exist, and then runs the separate checks, which append to that row's list. The second compares
 * the collected names, so it can start once the first is through. Rows, collected projects and
 * findings are matched by index, and a skipped row still takes its place in each list. The
 * snapshot of running programs and file holders exists during a run and is shared by its rows.
 */
#include "analysis/PreflightCheck.h"

#include "analysis/CompatibilityCheck.h"
#include "analysis/LibraryReference.h"
#include "analysis/ProjectRow.h"
#include "platform/FileHolders.h"
#include "platform/MareldoError.h"
#include "platform/PathLookup.h"
#include "platform/RunningPrograms.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/TypeLibRegistry.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>

namespace {

using Severity = Finding::Severity;

// The lines of a project file that name a text source, and whether its file is a module that
// may be public (a class or a user control: its ProgID is Project.Name).
struct SourceKey
{
    // Matched with case at the start of a decoded line. No prefix in the table begins another, so
    // the order of the entries does not matter.
    QLatin1StringView prefix;
    bool afterSemicolon; // "Module=Name; file.bas"
    bool mayBePublic;
};
constexpr SourceKey kSourceKeys[] = {
    {QLatin1StringView("Module="), true, false},
    {QLatin1StringView("Class="), true, true},
    {QLatin1StringView("Form="), false, false},
    {QLatin1StringView("UserControl="), false, true},
    {QLatin1StringView("PropertyPage="), false, false},
    {QLatin1StringView("UserDocument="), false, false},
    {QLatin1StringView("Designer="), false, false},
};

// Removes quotes wherever they stand, not just an enclosing pair, and trims afterwards, so blanks
// inside the quotes go too.
QString unquoted(QStringView value)
{
    return value.toString().remove(QLatin1Char('"')).trimmed();
}

// A module's header line "Attribute KEY = VALUE": the value, quotes removed.
std::optional<QString> attribute(QStringView line, QLatin1StringView key)
{
    // For a line such as Attribute VB_Name = "Foo" and the key VB_Name, the ten characters of the
    // leading word and its blank are cut, the part before the equals sign is trimmed and compared,
    // and Foo is returned. A line of another key gives nothing, which differs from an empty value.
    const QStringView trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1String("Attribute "), Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView rest = trimmed.sliced(10).trimmed();
    const qsizetype equals = rest.indexOf(QLatin1Char('='));
    if (equals < 0 || rest.first(equals).trimmed().compare(key, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return unquoted(rest.sliced(equals + 1));
}

Finding finding(Severity severity, const char* code, const QString& file, const QString& message)
{
    return {severity, QString::fromLatin1(code), file, message};
}

// The ANSI text of Windows-1252 leaves five bytes unassigned.
bool unassignedIn1252(char byte)
{
    // Plain char may be signed, in which case 0x81 would compare as -127 and match none of the
    // values.
    const auto b = static_cast<unsigned char>(byte);
    return b == 0x81 || b == 0x8d || b == 0x8f || b == 0x90 || b == 0x9d;
}

// Paths are compared by the file found on disk where there is one. A path that leads nowhere is
// keyed as it is written, so it can still equal another spelling of itself.
QString sameFileKey(const QString& path)
{
    const QString found = PathLookup::locate(path);
    return WinPath::sameFileKey(found.isEmpty() ? path : found);
}

} // namespace

// What one project file says that the checks need beyond the row.
struct PreflightCheck::Project
{
    QString name;            // its Name, quotes removed
    bool activeX = false;    // built as an ActiveX component
    QStringList sources;     // the text sources that are there, local paths
    QList<bool> mayBePublic; // per source
    QByteArray projectBytes; // the project file itself
};

// The machine as the run found it once: the development environments running, and who holds
// files.
struct PreflightCheck::Machine
{
    // Filled when the object is constructed, so the programs are listed once per run however many
    // rows there are.
    QList<RunningPrograms::Program> ides = RunningPrograms::named(QStringLiteral("VB6.EXE"));
    FileHolders holders;
};

// The registry is kept by reference and must outlive this object.
PreflightCheck::PreflightCheck(const TypeLibRegistry& registry) : m_registry(registry) {}

// Defined here because the unique_ptr member needs the complete Machine type to delete it, and the
// header just declares that type.
PreflightCheck::~PreflightCheck() = default;

QList<QList<Finding>> PreflightCheck::check(const QList<ProjectRow>& rows)
{
    // Must exist before the first row is checked, as the output and development environment checks
    // dereference it.
    m_machine = std::make_unique<Machine>();
    QList<QList<Finding>> findings;
    QList<Project> projects;
    bool stopped = false;
    for (const ProjectRow& row : rows) {
        Project project;
        // A row after the stop gets an empty list and an empty project. This keeps the indexes
        // aligned for the name check, which passes over projects without a name.
        findings.append(stopped ? QList<Finding>() : checkOne(row, project));
        projects.append(project);
        // Once stopped, the short circuit keeps the progress function from being called again.
        // Without a progress function the run goes through to its end.
        stopped = stopped || (m_progress && !m_progress(findings.size()));
    }
    checkNames(rows, projects, findings);
    m_machine.reset();
    return findings;
}

// Fills the project as well as returning findings. When it returns early the project has no name,
// and so takes no part in the comparison of names.
QList<Finding> PreflightCheck::checkOne(const ProjectRow& row, Project& project)
{
    QList<Finding> findings;
    if (row.readFailed || row.name.isEmpty())
        return findings;
    try {
        project.projectBytes = TextFile::readAll(row.path, QStringLiteral("check"));
    } catch (const MareldoError&) {
        return findings; // gone since the analysis: the build says so
    }
    const QString folder = QFileInfo(row.path).absolutePath();
    for (const QByteArrayView bytes : TextCodec::splitLineViews(project.projectBytes)) {
        const QString line = TextCodec::decodeLine(bytes);
        if (line.startsWith(QLatin1String("Name="))) {
            project.name = unquoted(QStringView(line).sliced(5));
            continue;
        }
        for (const SourceKey& key : kSourceKeys) {
            if (!line.startsWith(key.prefix))
                continue;
            QStringView name = QStringView(line).sliced(key.prefix.size());
            // Without a semicolon lastIndexOf gives -1, and the slice then starts at 0 and keeps
            // the whole value.
            if (key.afterSemicolon)
                name = name.sliced(name.lastIndexOf(QLatin1Char(';')) + 1);
            const QString found =
                PathLookup::locate(WinPath::absolute(name.trimmed().toString(), folder));
            // The two lists grow together here, as checkSources reads both with one index. A
            // source that is not there is left out of both.
            if (!found.isEmpty() && QFileInfo(found).isFile()) {
                project.sources.append(found);
                project.mayBePublic.append(key.mayBePublic);
            }
            break;
        }
    }
    // Has to be set before checkSources, which looks at ProgIDs just for ActiveX projects.
    project.activeX = row.compatibility.activeX;
    checkReferences(row, findings);
    findings += CompatibilityCheck::check(row.compatibility, row.compiledFile);
    checkOutput(row, findings);
    checkOpenInIde(row, findings);
    checkSources(row, project, findings);
    return findings;
}

// Compares two answers for each library: the file the registry records and the file the reference
// finally resolves to. Both there is fine, a fallback is a warning, and no file at all is an error
// whose wording depends on whether the library is registered.
void PreflightCheck::checkReferences(const ProjectRow& row, QList<Finding>& findings) const
{
    // Without a registry (no Wine prefix: a machine that builds with a stand-in) the compiler's
    // look-up cannot be played.
    if (m_registry.holdsNone())
        return;
    const QString folder = QFileInfo(row.path).absolutePath();
    for (const QString& line : row.references.libraryLines) {
        const std::optional<LibraryReference> reference = LibraryReference::parse(line);
        if (!reference)
            continue;
        const QString registered = m_registry.win32File(reference->libid, reference->major,
                                                        reference->minor, reference->lcid);
        const QString registeredFile = reference->registeredFile(m_registry);
        const QString resolved = reference->resolve(m_registry, folder);
        // Takes everything after the first equals sign, including further equals signs in a path
        // or description.
        const QString named = line.section(QLatin1Char('='), 1);
        // Nothing to report when a file was found and either the registry has no entry or its
        // entry leads to a file. What remains is a registered file that is missing, or no file
        // whatever.
        if (!resolved.isEmpty() && (registered.isEmpty() || !registeredFile.isEmpty()))
            continue;
        if (!resolved.isEmpty()) {
            findings.append(finding(Severity::Warning, "reference-file-missing", registered,
                                    QStringLiteral("%1: the registered file is not there; the "
                                                   "compiler falls back on %2")
                                        .arg(named, resolved)));
        } else if (!registered.isEmpty()) {
            findings.append(finding(Severity::Error, "reference-file-missing", registered,
                                    QStringLiteral("%1: the registered file is not there, nor "
                                                   "the one the project names")
                                        .arg(named)));
        } else {
            findings.append(finding(Severity::Error, "reference-unresolved", row.path,
                                    QStringLiteral("%1: not registered, and no file where the "
                                                   "project names it; register it (regsvr32) "
                                                   "or install it")
                                        .arg(named)));
        }
    }
}

// A project that has no compiled file yet passes, as there is nothing to replace.
void PreflightCheck::checkOutput(const ProjectRow& row, QList<Finding>& findings)
{
    const QString output = PathLookup::locate(row.compiledFile);
    if (row.compiledFile.isEmpty() || output.isEmpty() || !QFileInfo(output).isFile())
        return;
    // Under Wine a file with no write permission bit is read-only, whoever runs the compiler
    // (root too, whom the permission would not stop).
    const QFileInfo info(output);
    constexpr QFileDevice::Permissions anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Either sign is enough: the current user may not write, or no write bit is set for anyone.
    // The finding ends the check, since who holds the file matters little while it cannot be
    // written at all.
    if (!info.isWritable() || !(info.permissions() & anyWrite)) {
        findings.append(finding(Severity::Error, "output-readonly", output,
                                QStringLiteral("The compiled file is read-only: the compiler "
                                               "cannot replace it")));
        return;
    }
    // A holder known to block the compiler is an error; one whose sharing mode is unknown is a
    // warning, because the build may still succeed.
    const std::optional<FileHolders::Holder> holder = m_machine->holders.holderOf(output);
    if (holder && holder->certain) {
        findings.append(finding(Severity::Error, "output-locked", output,
                                QStringLiteral("The compiled file is held by %1: the compiler "
                                               "cannot replace it while it is; end that "
                                               "program first")
                                    .arg(holder->who)));
    } else if (holder) {
        findings.append(finding(Severity::Warning, "output-locked", output,
                                QStringLiteral("The compiled file is open in %1, whose sharing "
                                               "cannot be seen from here: if it does not let "
                                               "others write, the build fails; end that "
                                               "program first")
                                    .arg(holder->who)));
    }
}

// Recognises an open project by the command line of a running environment, so a project opened
// later from within it is not noticed here.
void PreflightCheck::checkOpenInIde(const ProjectRow& row, QList<Finding>& findings)
{
    const QString project = sameFileKey(row.path);
    for (const RunningPrograms::Program& ide : m_machine->ides) {
        // A build names its project too: it is no one's open copy.
        const auto isMake = [](const QString& argument) {
            return argument.compare(QLatin1String("/make"), Qt::CaseInsensitive) == 0 ||
                   argument.compare(QLatin1String("-make"), Qt::CaseInsensitive) == 0;
        };
        // Skips the whole process, not just this argument.
        if (std::any_of(ide.arguments.cbegin(), ide.arguments.cend(), isMake))
            continue;
        // Arguments are tried as paths without sorting out switches first; one that does not lead
        // to this project's file simply fails the comparison.
        for (const QString& argument : ide.arguments) {
            // Where the system does not tell a program's folder, a relative name says nothing.
            const bool anchored =
                WinPath::hasDriveLetter(argument) || WinPath::startsWithSeparator(argument);
            if (ide.folder.isEmpty() && !anchored)
                continue;
            const QString absolute = ide.folder.isEmpty() ? WinPath::absolute(argument)
                                                          : WinPath::absolute(argument, ide.folder);
            if (absolute.isEmpty() || sameFileKey(absolute) != project)
                continue;
            findings.append(finding(Severity::Warning, "ide-open", row.path,
                                    QStringLiteral("The project is open in the development "
                                                   "environment (process %1): what is not saved "
                                                   "there is not built, and saving there after "
                                                   "the build may undo what it wrote")
                                        .arg(ide.pid)));
            // One finding per project is enough, even when several processes have it open.
            return;
        }
    }
}

void PreflightCheck::checkSources(const ProjectRow& row, const Project& project,
                                  QList<Finding>& findings)
{
    const int codePage = TextCodec::ansiCodePage();
    // Used for the project file and its sources alike. The two tests are independent, so one file
    // can get both warnings.
    const auto textChecks = [&](const QString& file, const QByteArray& bytes) {
        if (!allCrLf(bytes))
            findings.append(finding(Severity::Warning, "source-not-crlf", file,
                                    QStringLiteral("Lines end without a carriage return: the "
                                                   "compiler reads such a file wrongly (git's "
                                                   "core.autocrlf, or a .gitattributes eol=crlf, "
                                                   "keeps them)")));
        if (const QString why = notAnsiReason(bytes, codePage); !why.isEmpty())
            findings.append(finding(Severity::Warning, "source-not-ansi", file,
                                    QStringLiteral("Not text of code page %1: %2; the compiler "
                                                   "reads every byte as that code page's")
                                        .arg(codePage)
                                        .arg(why)));
    };
    textChecks(row.path, project.projectBytes);
    for (qsizetype i = 0; i < project.sources.size(); ++i) {
        const QString& file = project.sources[i];
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly))
            continue; // the analysis tells of a source it cannot read
        const QByteArray bytes = source.readAll();
        textChecks(file, bytes);
        // A ProgID matters here for a module that can be public in an ActiveX component; other
        // sources are done after the text checks.
        if (!project.activeX || !project.mayBePublic[i])
            continue;
        std::optional<QString> className;
        bool exposed = false;
        for (const QByteArrayView line : TextCodec::splitLineViews(bytes)) {
            const QString text = TextCodec::decodeLine(line);
            // The first VB_Name is kept, while for VB_Exposed a later line replaces an earlier
            // one.
            if (!className)
                className = attribute(text, QLatin1StringView("VB_Name"));
            if (const auto value = attribute(text, QLatin1StringView("VB_Exposed")))
                exposed = value->compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        }
        const QString progId = project.name + QLatin1Char('.') + className.value_or(QString());
        // The dot counts too: a project name of 20 characters and a class name of 18 make 39 and
        // pass, while a class name of 19 makes 40 and is reported. A class without a VB_Name line,
        // or one not exposed, is left out.
        if (exposed && className && progId.size() > kLongestProgId)
            findings.append(finding(Severity::Error, "progid-too-long", file,
                                    QStringLiteral("The ProgID %1 has %2 characters, more than "
                                                   "the %3 COM takes: shorten the project's Name "
                                                   "or the class's")
                                        .arg(progId)
                                        .arg(progId.size())
                                        .arg(kLongestProgId)));
    }
}

void PreflightCheck::checkNames(const QList<ProjectRow>& rows, const QList<Project>& projects,
                                QList<QList<Finding>>& findings)
{
    // A group cannot hold two projects of one name, and two components of one name register
    // the same ProgIDs over each other.
    QHash<QString, QList<int>> byName;
    // Names are folded, so that App and APP fall into one group. Unnamed projects stay out, or
    // they would appear to share a name.
    for (int i = 0; i < projects.size(); ++i) {
        if (!projects[i].name.isEmpty())
            byName[projects[i].name.toCaseFolded()].append(i);
    }
    for (int i = 0; i < projects.size(); ++i) {
        // value() returns a copy, which the const reference keeps alive to the end of this pass.
        const QList<int>& same = byName.value(projects[i].name.toCaseFolded());
        if (projects[i].name.isEmpty() || same.size() < 2)
            continue;
        QStringList others;
        for (const int other : same) {
            // Compares files rather than positions, because one project may be in the list twice.
            // With three different files of one name, each gets a warning that names the other
            // two.
            if (other != i && sameFileKey(rows[other].path) != sameFileKey(rows[i].path))
                others.append(rows[other].path);
        }
        if (others.isEmpty())
            continue; // the same project listed twice
        findings[i].append(finding(Severity::Warning, "duplicate-project-name", rows[i].path,
                                   QStringLiteral("The project's Name %1 is also that of %2")
                                       .arg(projects[i].name, others.join(QStringLiteral(", ")))));
    }
}

// Tests both directions: a line feed needs a carriage return before it, and a carriage return
// needs a line feed after it. So "a\r\n" and empty input pass, while "a\n", "a\r" and "a\r\r\n"
// fail.
bool PreflightCheck::allCrLf(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
        if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))
            return false;
    }
    return true;
}

// The order of the tests matters. Byte order marks come first, since they settle the matter under
// whatever code page, and plain ASCII has to leave before the UTF-8 test, which it would pass.
QString PreflightCheck::notAnsiReason(QByteArrayView bytes, int codePage)
{
    if (bytes.startsWith("\xef\xbb\xbf"))
        return QStringLiteral("it begins with UTF-8's byte order mark");
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"))
        return QStringLiteral("it is UTF-16 text");
    // 65001 is the code page number of UTF-8 itself, for which UTF-8 text is what is expected.
    if (TextCodec::isAscii(bytes) || codePage == 65001)
        return {};
    // Stateless makes a sequence cut off at the end of the bytes an error instead of a state kept
    // for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works when its result is converted to a QString, so this variable is needed for
    // hasError() to mean anything.
    [[maybe_unused]] const QString decoded = utf8(bytes);
    // The bytes C3 A9 decode without error and are reported. A single E9 before an ASCII letter is
    // not valid UTF-8, so it is taken as a character of the code page.
    if (!utf8.hasError())
        return QStringLiteral("it is UTF-8 text with characters beyond ASCII, each of which the "
                              "compiler would read as two or more other characters");
    // Just 1252 has such a test; under other code pages, bytes that are not UTF-8 are accepted.
    if (codePage == 1252 && std::any_of(bytes.cbegin(), bytes.cend(), unassignedIn1252))
        return QStringLiteral("it holds bytes Windows-1252 has no character for");
    return {};
}
