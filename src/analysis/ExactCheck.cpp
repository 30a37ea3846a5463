#include "analysis/ExactCheck.h"

#include "analysis/BuildOverrides.h"

#include "analysis/BuildState.h"
#include "analysis/clsVBPParser.h"
#include "analysis/LibraryReference.h"
#include "platform/ContentHash.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringTokenizer>

#include <algorithm>

namespace {

using Kind = StaleReason::Kind;

// Removes every quote, not just an outer pair, and trims afterwards, so spaces inside the quotes
// go too: "\" 2 \"" becomes "2".
QString unquoted(QString value)
{
    value.remove(QLatin1Char('"'));
    return value.trimmed();
}

QString property(const clsVBPParser& parser, QLatin1StringView name)
{
    // The first line with the name wins. A missing property and an empty one look alike to the
    // callers, since both give an empty string.
    for (const clsPropVBP& line : parser.Propriedades) {
        if (line.Propriedade.compare(name, Qt::CaseInsensitive) == 0)
            return unquoted(line.Valor);
    }
    return {};
}

QString folderOf(const QString& projectFile)
{
    return QFileInfo(projectFile).absolutePath();
}

// The binary-compatibility file, when the project keeps binary compatibility with one.
QString compatFileOf(const clsVBPParser& parser, const QString& projectFile)
{
    if (property(parser, QLatin1StringView("CompatibleMode")) != QLatin1String("2"))
        return {};
    const QString named = property(parser, QLatin1StringView("CompatibleEXE32"));
    return named.isEmpty() ? QString() : WinPath::absolute(named, folderOf(projectFile));
}

} // namespace

// The state and the registry are held by reference, so both must outlive this object; the settings
// are its own.
ExactCheck::ExactCheck(BuildState& state, BuildSettings settings, const TypeLibRegistry& registry)
    : m_state(state), m_settings(std::move(settings)), m_registry(registry)
{
}

BuildSettings ExactCheck::compilerSettings(const QString& compilerPath)
{
    // Another compiler, or the same one replaced, is one change: one setting.
    QString compiler = compilerPath;
    // When the compiler's version cannot be read the setting is the bare path, which differs from
    // a recorded one that has size and time.
    if (const std::optional<FileVersion> version = FileTimes::fileVersion(compilerPath)) {
        compiler += QStringLiteral(" (%1 bytes, %2)")
                        .arg(version->size)
                        .arg(FileTimes::toUnixNanoseconds(version->time));
    }
    return {{QStringLiteral("compiler"), compiler}};
}

QByteArray ExactCheck::projectHash(QStringView text)
{
    // The lines are views into the text; only a type library's, without its hint, is a text of
    // its own (kept in `rewritten`, whose growth moves no characters). With the parser's text,
    // not decoded again: status --exact of 2,000 projects, 1,753 to 1,656 million instructions.
    QStringList rewritten;
    QList<QStringView> lines;
    for (const QStringView line : QStringTokenizer(text, QLatin1Char('\n'))) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (mayHaveHint(trimmed)) {
            rewritten.append(lineWithoutHint(trimmed));
            lines.append(rewritten.constLast());
        } else {
            lines.append(trimmed);
        }
    }
    // The compiler writes the next revision into the file after each build it counts.
    const auto autoIncrement = [](QStringView line) {
        return line.startsWith(QLatin1String("AutoIncrementVer="), Qt::CaseInsensitive) &&
               line.endsWith(QLatin1Char('1'));
    };
    if (std::any_of(lines.cbegin(), lines.cend(), autoIncrement)) {
        lines.removeIf([](QStringView line) {
            return line.startsWith(QLatin1String("RevisionVer="), Qt::CaseInsensitive);
        });
    }
    // In the order of code units, as the lines' texts sort.
    std::sort(lines.begin(), lines.end());
    qsizetype size = lines.size();
    for (const QStringView line : std::as_const(lines))
        size += line.size();
    QString joined;
    joined.reserve(size);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += QLatin1Char('\n');
        joined += lines[i];
    }
    return ContentHash::ofBytes(joined.toUtf8());
}

QList<ExactInput> ExactCheck::inputsOf(const clsVBPParser& parser, const QString& projectPath,
                                       const OutputLog& log, QList<StaleReason>& reasons)
{
    QList<ExactInput> inputs;
    // The two lists run in parallel by index; value(i) gives a default entry, not a read past the
    // end, if there are fewer versions than files.
    for (qsizetype i = 0; i < parser.colArquivos.size(); ++i)
        inputs.append({Kind::SourceChanged, parser.colArquivos[i], parser.sourceVersions.value(i)});
    const QString folder = folderOf(projectPath);
    for (const QString& line : parser.references.libraryLines) {
        const std::optional<LibraryReference> reference = LibraryReference::parse(line);
        // A line that parse cannot use adds neither an input nor a reason.
        if (!reference)
            continue;
        const LibraryInput found = libraryInput(*reference, line, folder);
        if (!found.file.isEmpty()) {
            inputs.append({Kind::ReferenceChanged, found.file, found.version});
            continue;
        }
        // The compiler will not find it either; what the build says then is the compiler's.
        const QString named = line.section(QLatin1Char('='), 1);
        reasons.append({Kind::ReferenceUnresolved, named});
        log.append(QStringLiteral("Reference not resolved: %1 Arq: %2").arg(named, projectPath));
    }
    // The file becomes an input even when its version cannot be read; byTimes and byRecord both
    // pass over an input without a version.
    if (const QString compat = compatFileOf(parser, projectPath); !compat.isEmpty())
        inputs.append({Kind::CompatFileChanged, compat, FileTimes::fileVersion(compat)});
    return inputs;
}

ExactCheck::LibraryInput ExactCheck::libraryInput(const LibraryReference& reference,
                                                  const QString& line, const QString& folder)
{
    // Most projects of a tree reference the same few libraries: each registered one is looked
    // for once per check, a hint once per project folder.
    const QString registeredKey = QStringLiteral("%1#%2.%3#%4")
                                      .arg(reference.libid.toUpper())
                                      .arg(reference.major)
                                      .arg(reference.minor)
                                      .arg(reference.lcid);
    // The LIBID is upper-cased so that spellings differing in case share one entry, such as
    // "{...}#2.0#0". A library that was not found is stored as an empty entry, which saves looking
    // for it again.
    auto registered = m_libraries.constFind(registeredKey);
    if (registered == m_libraries.cend())
        registered = m_libraries.insert(registeredKey, found(reference.registeredFile(m_registry)));
    // Returned by value here, before the hint's insert below, which could invalidate the iterator
    // into the same hash.
    if (!registered->file.isEmpty())
        return *registered;
    // The hint is part of the line and may be relative, so the answer depends on both line and
    // folder.
    const QString hintKey = line + QLatin1Char('\n') + folder;
    auto hinted = m_libraries.constFind(hintKey);
    if (hinted == m_libraries.cend())
        hinted = m_libraries.insert(hintKey, found(reference.hintFile(folder)));
    return *hinted;
}

ExactCheck::LibraryInput ExactCheck::found(const QString& file)
{
    if (file.isEmpty())
        return {};
    // A file name with no version is possible here: the path was resolved but its size and time
    // could not be read.
    return {file, FileTimes::fileVersion(file)};
}

QList<StaleReason> ExactCheck::check(const clsVBPParser& parser, const QString& projectPath,
                                     std::optional<FileVersion> projectVersion,
                                     const OutputLog& log,
                                     std::shared_ptr<const ExactInputs>& inputs)
{
    auto found = std::make_shared<ExactInputs>();
    found->projectFile = QDir::cleanPath(WinPath::absolute(projectPath));
    const BuildRecord* record = m_state.find(found->projectFile);
    // A project file of the recorded time and size holds the recorded lines, as any input does;
    // its time was taken before its text was read, so a change while it was read shows in the
    // next look. Under other settings the text read may be another (overrides rewrite it): it is
    // hashed then, and so the reasons stay as they were (status --exact of 2,000 projects:
    // 1,333 to 1,185 million instructions).
    const bool asRecorded = record && projectVersion &&
                            *projectVersion == record->projectFile.version &&
                            !record->projectHash.isEmpty() && m_settings == record->settings;
    found->projectHash = asRecorded ? record->projectHash : projectHash(parser.text);
    found->projectVersion = projectVersion.value_or(FileVersion{FileTime::zero(), 0});
    found->compiledFile = parser.PathArqCompilado;
    QList<StaleReason> reasons;
    found->inputs = inputsOf(parser, projectPath, log, reasons);
    // What the parser could not read, or found missing, stands whichever way the rest is decided.
    for (const StaleReason& reason : parser.reasons) {
        if (reason.kind == Kind::OutputMissing || reason.kind == Kind::SourceUnreadable)
            reasons.append(reason);
    }
    if (record)
        reasons += byRecord(parser, *found, BuildRecord(*record));
    else
        reasons += byTimes(parser, *found);
    if (!StaleReasons::anyStale(reasons) && parser.compiledVersion)
        reasons.append(newestOf(*found, parser.DataUltCompilacao));
    inputs = found;
    return reasons;
}

StaleReason ExactCheck::newestOf(const ExactInputs& found, FileTime compiledTime)
{
    StaleReason newest{Kind::NewestInput, found.projectFile, found.projectVersion.time,
                       compiledTime};
    // The project file is the starting candidate and only a strictly later time replaces it. With
    // the project at 10 and two sources at 12, the first of those sources is named.
    for (const ExactInput& input : found.inputs) {
        if (input.version && input.version->time > newest.time) {
            newest.file = input.file;
            newest.time = input.version->time;
        }
    }
    return newest;
}

// Needs no file content: it compares times alone, and gives one reason for each newer file.
// Without a compiled file there is no time to compare with, so the list stays empty.
QList<StaleReason> ExactCheck::byTimes(const clsVBPParser& parser, const ExactInputs& found) const
{
    QList<StaleReason> reasons;
    if (!parser.compiledVersion)
        return reasons;
    const FileTime compiled = parser.DataUltCompilacao;
    if (found.projectVersion.time > compiled)
        reasons.append(
            {Kind::ProjectFileNewer, found.projectFile, found.projectVersion.time, compiled});
    for (const ExactInput& input : found.inputs) {
        // An equal time counts as up to date: with the compiled file at 100, an input at 100 is
        // passed over and one at 101 is reported.
        if (!input.version || input.version->time <= compiled)
            continue;
        // Turns "changed" kinds into their "newer" counterparts. The last branch takes whatever is
        // neither source nor reference, so a new kind of input needs its own case here.
        const Kind kind = input.changed == Kind::SourceChanged      ? Kind::SourceNewer
                          : input.changed == Kind::ReferenceChanged ? Kind::ReferenceNewer
                                                                    : Kind::CompatFileNewer;
        reasons.append({kind, input.file, input.version->time, compiled});
    }
    return reasons;
}

QList<StaleReason> ExactCheck::byRecord(const clsVBPParser& parser, const ExactInputs& found,
                                        const BuildRecord& record)
{
    QList<StaleReason> reasons;
    const QString& project = found.projectFile;
    if (parser.compiledVersion &&
        !sameAsRecorded(project, parser.PathArqCompilado, parser.compiledVersion, record.output))
        reasons.append({Kind::OutputReplaced, parser.PathArqCompilado});
    // The hash decides, not the time. A project file saved again with the same meaningful lines
    // gives no reason; only its recorded version is moved on to the present one.
    if (found.projectHash != record.projectHash)
        reasons.append({Kind::ProjectFileChanged, project});
    else if (found.projectVersion != record.projectFile.version)
        m_state.refresh(project, project, found.projectVersion);
    // Names from both sides are compared, so a setting that was added or dropped since the build
    // is noticed as well as one with a new value. A missing name reads as an empty value, so it
    // equals a setting recorded as empty.
    QStringList keys = m_settings.keys() + record.settings.keys();
    keys.removeDuplicates();
    for (const QString& key : std::as_const(keys)) {
        if (m_settings.value(key) != record.settings.value(key))
            reasons.append({Kind::SettingsChanged, key});
    }
    for (const ExactInput& input : found.inputs) {
        // A source that cannot be read is told already.
        if (!input.version)
            continue;
        // An input the record does not know, such as a source added since the build, counts as
        // changed. Only the present inputs are visited; the dependencies' outputs that record also
        // stores are compared by dependencyChanged.
        const RecordedFile* recorded = record.input(m_state.keyOf(input.file));
        if (!recorded || !sameAsRecorded(project, input.file, input.version, *recorded))
            reasons.append({input.changed, input.file});
    }
    return reasons;
}

bool ExactCheck::sameAsRecorded(const QString& projectFile, const QString& file,
                                std::optional<FileVersion> now, const RecordedFile& recorded)
{
    if (!now)
        return false;
    // Equal time and size are enough only when a hash was recorded. An empty hash marks content
    // the build could not vouch for, and must count as changed even if the version matches.
    if (*now == recorded.version && !recorded.hash.isEmpty())
        return true;
    const std::optional<QByteArray> hash = ContentHash::ofFile(file);
    if (!hash || recorded.hash.isEmpty() || *hash != recorded.hash)
        return false;
    // Moves the record to the new time after the content proved equal. A file recorded at time 100
    // and rewritten unchanged at 200 is hashed once; the next check stops at the version
    // comparison.
    m_state.refresh(projectFile, file, *now);
    return true;
}

// True also when the dependency's file is gone, since a file without a version is not the recorded
// one.
std::optional<bool> ExactCheck::dependencyChanged(const QString& projectPath,
                                                  const QString& dependencyOutput)
{
    const QString project = QDir::cleanPath(WinPath::absolute(projectPath));
    const BuildRecord* record = m_state.find(project);
    if (!record)
        return std::nullopt;
    const RecordedFile* recorded = record->input(m_state.keyOf(dependencyOutput));
    if (!recorded)
        return std::nullopt;
    // Copied because sameAsRecorded may refresh the state that `recorded` points into while it
    // still uses the entry.
    const RecordedFile copy = *recorded;
    return !sameAsRecorded(project, dependencyOutput, FileTimes::fileVersion(dependencyOutput),
                           copy);
}

namespace {

// A file as a build saw it now, with its content's hash (empty when it cannot be read).
RecordedFile seenNow(const QString& key, const QString& file, FileVersion version)
{
    // sameAsRecorded takes an empty hash as changed, so a file that could not be read here is
    // reported by the next check.
    return {key, version, ContentHash::ofFile(file).value_or(QByteArray())};
}

} // namespace

FileVersion ExactCheck::projectVersionNow(const ExactInputs& inputs)
{
    // The compiler writes the project file again when it counts the revision: when its
    // meaningful lines are still those built, its new time is recorded, so that the next check
    // need not read it.
    const std::optional<FileVersion> now = FileTimes::fileVersion(inputs.projectFile);
    // With the version unchanged since the analysis, or not to be had, the analysed version is
    // kept and the file is not read.
    if (!now || *now == inputs.projectVersion)
        return inputs.projectVersion;
    try {
        const QByteArray bytes =
            TextFile::readAll(inputs.projectFile, QStringLiteral("ExactCheck"));
        if (projectHash(TextCodec::decodeLines(bytes)) == inputs.projectHash)
            return *now;
    } catch (const MareldoError&) {
        // Unreadable now: the next check reads it again and says so.
    }
    // Other lines than those built: the analysed version goes with the analysed hash, and the next
    // check finds the hash different and reports the project file.
    return inputs.projectVersion;
}

// Call it only after a successful build, with the ExactInputs that check gave for that build.
void ExactCheck::record(const ExactInputs& inputs, const QStringList& dependencyOutputs)
{
    // Without a compiled file nothing is stored, and an earlier record of the project stays as it
    // was.
    const std::optional<FileVersion> output = FileTimes::fileVersion(inputs.compiledFile);
    if (!output)
        return;
    BuildRecord record;
    record.projectHash = inputs.projectHash;
    // The file hash is left empty because the project's content is judged by projectHash, which
    // overlooks differences that do not matter to the build.
    record.projectFile = {m_state.keyOf(inputs.projectFile), projectVersionNow(inputs), {}};
    record.output = seenNow(m_state.keyOf(inputs.compiledFile), inputs.compiledFile, *output);
    record.settings = m_settings;
    for (const ExactInput& input : inputs.inputs) {
        const QString key = m_state.keyOf(input.file);
        const std::optional<FileVersion> now = FileTimes::fileVersion(input.file);
        // A source written since the analysis may have been built in either version: it is
        // recorded as unknown, so that the next check takes it as changed. A library may have
        // been rebuilt by this run before this project: built against as it is now.
        if (!now || (input.changed == Kind::SourceChanged && now != input.version)) {
            // The empty hash is what marks it unknown. The version only fills the entry, and is a
            // default one when the analysis had none.
            record.addInput({key, input.version.value_or(FileVersion{}), {}});
            continue;
        }
        record.addInput(seenNow(key, input.file, *now));
    }
    // These entries let dependencyChanged answer by content. An output that is not there is left
    // out, which is not an error.
    for (const QString& dependency : dependencyOutputs) {
        if (const std::optional<FileVersion> now = FileTimes::fileVersion(dependency))
            record.addInput(seenNow(m_state.keyOf(dependency), dependency, *now));
    }
    m_state.put(inputs.projectFile, record);
}

void ExactCheck::addOverrides(const BuildOverrides& overrides)
{
    if (!overrides.isEmpty())
        m_settings.insert(QStringLiteral("overrides"), overrides.fingerprint());
}
