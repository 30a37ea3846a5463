/*
 * Rewrites a project file as bytes without re-encoding the lines it leaves alone. The file is cut
 * into lines that keep their own line ends, settings are applied one after another to that list,
 * and the list is joined again. A later setting therefore sees what an earlier one wrote, and for
 * a repeated key the last one wins. The analysis entry point relies on this when it adds the
 * output folder behind the other settings.
 */
#include "analysis/OverriddenProject.h"

#include "platform/TextCodec.h"

#include <QDir>

namespace {

// The keys whose values VB writes in double quotes.
const QStringList kQuotedKeys{QStringLiteral("ExeName32"),
                              QStringLiteral("Path32"),
                              QStringLiteral("Command32"),
                              QStringLiteral("Name"),
                              QStringLiteral("HelpContextID"),
                              QStringLiteral("Description"),
                              QStringLiteral("HelpFile"),
                              QStringLiteral("Title"),
                              QStringLiteral("Startup"),
                              QStringLiteral("IconForm"),
                              QStringLiteral("ResFile32"),
                              QStringLiteral("CompatibleEXE32"),
                              QStringLiteral("VersionCompatible32"),
                              QStringLiteral("CompatibleMode"),
                              QStringLiteral("CondComp"),
                              QStringLiteral("VersionComments"),
                              QStringLiteral("VersionCompanyName"),
                              QStringLiteral("VersionFileDescription"),
                              QStringLiteral("VersionLegalCopyright"),
                              QStringLiteral("VersionLegalTrademarks"),
                              QStringLiteral("VersionProductName")};

// One line of the file with its end as the file has it.
struct RawLine
{
    QByteArray text;
    QByteArray end;
};

// Joining text and end of the result in order gives back the input exactly. For "a\r\nb" it yields
// "a" with a two-byte end and "b" with an empty end; empty input yields no lines.
QList<RawLine> rawLines(const QByteArray& bytes)
{
    QList<RawLine> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        // CR LF counts as one end of two bytes, while a lone CR or LF is an end of one byte.
        // Without the pair test a CR LF file would gain an empty line after each real one.
        const qsizetype endLength =
            c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
        lines.append({bytes.mid(start, i - start), bytes.mid(i, endLength)});
        // Steps onto the last byte of the end, as the loop's own increment then moves past it.
        i += endLength - 1;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append({bytes.mid(start), {}});
    return lines;
}

// Takes off one enclosing pair and leaves inner quotes alone. The size test keeps a value that is
// a single quote character from counting as both ends of a pair.
QString unquoted(const QString& value)
{
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

QByteArray lineFor(const QString& key, const QString& value, bool quoted)
{
    const QString shown = quoted ? QLatin1Char('"') + value + QLatin1Char('"') : value;
    return TextCodec::encodeLine(key + QLatin1Char('=') + shown);
}

} // namespace

bool OverriddenProject::quotedKey(const QString& key)
{
    return kQuotedKeys.contains(key, Qt::CaseInsensitive);
}

OverriddenProject OverriddenProject::apply(const QByteArray& original,
                                           const QList<BuildOverrides::Setting>& lines)
{
    OverriddenProject result;
    QList<RawLine> raw = rawLines(original);
    // The project's own keys come before its first [section]; later sections belong to tools.
    qsizetype ownEnd = 0;
    // The bound is found before anything is inserted, and it has to move with each insertion
    // below.
    while (ownEnd < raw.size() && !raw[ownEnd].text.trimmed().startsWith('['))
        ++ownEnd;
    // New lines take the first line end found in the file, and CR LF when it has none.
    QByteArray lineEnd = "\r\n";
    for (const RawLine& line : std::as_const(raw)) {
        if (!line.end.isEmpty()) {
            lineEnd = line.end;
            break;
        }
    }
    for (const BuildOverrides::Setting& setting : lines) {
        Change change{setting.key, std::nullopt, setting.value};
        // The search does not stop at the first match, so repeated lines of one key all get the
        // new value, while the reported old value stays that of the first.
        for (qsizetype i = 0; i < ownEnd; ++i) {
            const QString text = TextCodec::decodeLine(raw[i].text);
            const qsizetype equals = text.indexOf(QLatin1Char('='));
            const QString key = text.left(equals).trimmed();
            // With no equals sign the index is -1 and left() returns the whole text, so the index
            // has to be tested as well as the key.
            if (equals < 0 || key.compare(setting.key, Qt::CaseInsensitive) != 0)
                continue;
            const QString old = text.mid(equals + 1).trimmed();
            if (!change.oldValue)
                change.oldValue = unquoted(old);
            // The file's own spelling of the key, and its own quoting of the value.
            raw[i].text = lineFor(key, setting.value, old.startsWith(QLatin1Char('"')));
        }
        if (!change.oldValue) {
            // A last line without its end gets one, so that the new line stands on its own.
            if (ownEnd > 0 && raw[ownEnd - 1].end.isEmpty())
                raw[ownEnd - 1].end = lineEnd;
            // Moving the bound past the new line keeps added keys in the order of the settings,
            // and lets a later setting of the same key find and rewrite this line.
            raw.insert(ownEnd++,
                       {lineFor(setting.key, setting.value, quotedKey(setting.key)), lineEnd});
        }
        result.changes.append(change);
    }
    for (const RawLine& line : std::as_const(raw))
        result.bytes += line.text + line.end;
    return result;
}

QByteArray OverriddenProject::forAnalysis(const QByteArray& original,
                                          const BuildOverrides& overrides)
{
    QList<BuildOverrides::Setting> lines = overrides.projectLines();
    // Appended last, so the output folder overrides a Path32 among the settings before it.
    if (!overrides.outDir().isEmpty())
        lines.append({QStringLiteral("Path32"),
                      QDir::toNativeSeparators(QDir(overrides.outDir()).absolutePath())});
    return apply(original, lines).bytes;
}
