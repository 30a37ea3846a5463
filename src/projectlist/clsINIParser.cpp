#include "projectlist/clsINIParser.h"

#include "platform/FileStamp.h"
#include "platform/MareldoError.h"
#include "platform/PathLookup.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QStringDecoder>

#include <memory>

#include <deque>
#include <optional>

namespace {

QString blanksRemoved(const QString& text)
{
    return text.trimmed();
}

// The section a line opens, when it is a section header.
std::optional<QString> sectionName(const QString& line)
{
    const QString trimmed = blanksRemoved(line);
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    return blanksRemoved(trimmed.mid(1, close < 0 ? -1 : close - 1));
}

bool sameName(const QString& a, const QString& b)
{
    return blanksRemoved(a).compare(blanksRemoved(b), Qt::CaseInsensitive) == 0;
}

// The key of a "key=value" line; nothing for comments and lines without "=". A plain ASCII key
// is taken from its own bytes, so that looking through a long list stays cheap; any other key
// is decoded with its line, since its bytes alone may read as UTF-8 in a Windows-1252 line.
std::optional<QString> keyOf(QByteArrayView raw)
{
    const qsizetype equals = raw.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    const QByteArrayView name = raw.first(equals);
    QString key;
    if (TextCodec::isAscii(name)) {
        key = QString::fromLatin1(name);
    } else {
        const QString line = TextCodec::decodeLine(raw);
        key = line.left(line.indexOf(QLatin1Char('=')));
    }
    key = blanksRemoved(key);
    if (key.startsWith(QLatin1Char(';')))
        return std::nullopt;
    return key;
}

QByteArrayView asciiTrimmed(QByteArrayView bytes)
{
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!bytes.isEmpty() && blank(bytes.front()))
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && blank(bytes.back()))
        bytes.chop(1);
    return bytes;
}

// Whether a line can be a section header, judged on its bytes: its first byte that is not an
// ASCII blank is "[" (or not ASCII at all, and the decoded text decides).
bool mayBeHeader(QByteArrayView raw)
{
    for (const char c : raw) {
        if (c == ' ' || c == '\t' || c == '\v' || c == '\f')
            continue;
        return c == '[' || static_cast<unsigned char>(c) >= 0x80;
    }
    return false;
}

std::optional<QString> headerOf(QByteArrayView raw)
{
    return mayBeHeader(raw) ? sectionName(TextCodec::decodeLine(raw)) : std::nullopt;
}

QString valueOf(const QString& line)
{
    QString value = blanksRemoved(line.mid(line.indexOf(QLatin1Char('=')) + 1));
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
    return value;
}

QString dropTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

// An INI file's lines as bytes, so that lines we do not change are written back unchanged.
// The lines are views into the file's bytes (or into lines added since), so that looking up one
// value in a long list copies nothing.
struct IniLines
{
    QByteArray bytes;
    std::deque<QByteArray> added;
    QList<QByteArrayView> raw;

    QString text(qsizetype i) const { return TextCodec::decodeLine(raw[i]); }

    QByteArrayView keep(QByteArray line)
    {
        added.push_back(std::move(line));
        return added.back();
    }

    // The index of the first header of `section`, or -1.
    qsizetype findSection(const QString& section) const
    {
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const auto name = headerOf(raw[i]);
            if (name && sameName(*name, section))
                return i;
        }
        return -1;
    }

    // One past the last line of the section whose header is at `header`.
    qsizetype sectionEnd(qsizetype header) const
    {
        qsizetype i = header + 1;
        while (i < raw.size() && !headerOf(raw[i]))
            ++i;
        return i;
    }

    qsizetype findKey(qsizetype header, const QString& key) const
    {
        // Plain ASCII names, the usual case, are compared on their bytes without decoding.
        const QString wanted = blanksRemoved(key);
        const QByteArray utf8 = wanted.toUtf8();
        const QByteArray wantedBytes = TextCodec::isAscii(utf8) ? utf8 : QByteArray();
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            const qsizetype equals = raw[i].indexOf('=');
            if (equals < 0)
                continue;
            const QByteArrayView name = asciiTrimmed(raw[i].first(equals));
            if (!wantedBytes.isEmpty() && TextCodec::isAscii(name)) {
                if (!name.startsWith(';') && name.compare(wantedBytes, Qt::CaseInsensitive) == 0)
                    return i;
                continue;
            }
            const auto decoded = keyOf(raw[i]);
            if (decoded && sameName(*decoded, key))
                return i;
        }
        return -1;
    }
};

// A list saved as UTF-16 by a Windows editor opens with a byte order mark: its text is taken
// as UTF-8, which every line of it then reads as.
QByteArray withoutUtf16(QByteArray bytes)
{
    const bool little = bytes.startsWith("\xFF\xFE");
    if (!little && !bytes.startsWith("\xFE\xFF"))
        return bytes;
    // A last odd byte is no character.
    const QByteArrayView units = QByteArrayView(bytes).sliced(2, (bytes.size() - 2) / 2 * 2);
    QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringConverter::Flag::Stateless);
    return QString(decoder.decode(units)).toUtf8();
}

// The file's lines; nothing when it is missing or cannot be read (a folder, a pipe, a file too
// large for a list among them).
std::optional<IniLines> readIni(const QString& path)
{
    IniLines lines;
    try {
        lines.bytes = withoutUtf16(TextFile::readAll(path, QStringLiteral("clsINIParser")));
    } catch (const MareldoError&) {
        return std::nullopt;
    }
    lines.raw = TextCodec::splitLineViews(lines.bytes);
    return lines;
}

// Where each value of one version of a file is: the first header of each section and, in it,
// the first line of each key, as the reader looks them up.
struct IniIndex
{
    IniLines lines;
    QHash<QString, qsizetype> keyLine;

    static QString id(const QString& section, const QString& key)
    {
        return blanksRemoved(section).toCaseFolded() + QChar(u'\n') +
               blanksRemoved(key).toCaseFolded();
    }

    explicit IniIndex(IniLines read) : lines(std::move(read))
    {
        QSet<QString> seenSections;
        QString section;
        bool firstOfItsName = false;
        for (qsizetype i = 0; i < lines.raw.size(); ++i) {
            if (const auto header = headerOf(lines.raw[i])) {
                section = header->toCaseFolded();
                firstOfItsName = !seenSections.contains(section);
                seenSections.insert(section);
                continue;
            }
            if (!firstOfItsName)
                continue; // keys before any section, or under a repeated header, are not read
            const auto key = keyOf(lines.raw[i]);
            if (!key)
                continue;
            const QString name = id(section, *key);
            if (!keyLine.contains(name))
                keyLine.insert(name, i); // the first line of a key is the one read
        }
    }
};

struct CachedIni
{
    FileStamp stamp;
    qint64 seenAtNs = 0;
    std::shared_ptr<const IniIndex> index;
};

using ReadFiles = QHash<QString, CachedIni>;

std::shared_ptr<const IniIndex> indexFor(ReadFiles& cache, const QString& file)
{
    const QString onDisk = PathLookup::locate(file);
    if (onDisk.isEmpty())
        return nullptr;
    const std::optional<FileStamp> stamp = FileStamps::of(onDisk);
    if (!stamp)
        return nullptr;
    const auto cached = cache.constFind(onDisk);
    if (cached != cache.cend() && cached->stamp == *stamp &&
        !FileStamps::isRecent(cached->stamp, cached->seenAtNs))
        return cached->index;

    const qint64 seenAt = FileStamps::nowNs();
    std::optional<IniLines> lines = readIni(onDisk);
    if (!lines) {
        cache.remove(onDisk);
        return nullptr;
    }
    auto index = std::make_shared<const IniIndex>(std::move(*lines));
    if (cache.size() >= 16)
        cache.clear();
    cache.insert(onDisk, {*stamp, seenAt, index});
    return index;
}

void writeIni(const QString& path, const IniLines& lines)
{
    QByteArray bytes;
    for (const QByteArrayView line : lines.raw) {
        bytes += line;
        bytes += "\r\n";
    }
    try {
        WholeFile::replace(path, bytes, QStringLiteral("clsINIParser"),
                           WholeFile::Fallback::DirectWrite);
    } catch (const MareldoError&) {
        // A failed write is lost, as the system's writer loses it; the file stays as it was.
    }
}

} // namespace

struct clsINIParser::ReadCache
{
    ReadFiles files;
};

clsINIParser::clsINIParser() : m_readCache(std::make_shared<ReadCache>()) {}

void clsINIParser::forget() const
{
    m_readCache->files.clear();
}

const QString& clsINIParser::fileOf(const QString& mArquivoIni) const
{
    return mArquivoIni.isEmpty() ? ArquivoINI : mArquivoIni;
}

QString clsINIParser::Le(const QString& Secao, const QString& Key, const QString& Default,
                         const QString& mArquivoIni) const
{
    return readEach(Secao, {Key}, Default, mArquivoIni).constFirst();
}

QStringList clsINIParser::readEach(const QString& Secao, const QStringList& Keys,
                                   const QString& Default, const QString& mArquivoIni,
                                   const std::function<void()>& afterEach) const
{
    const QString fallback = dropTrailingBlanks(Default);
    const std::shared_ptr<const IniIndex> index = indexFor(m_readCache->files, fileOf(mArquivoIni));
    QStringList values;
    values.reserve(Keys.size());
    for (const QString& key : Keys) {
        const qsizetype line = index ? index->keyLine.value(IniIndex::id(Secao, key), -1) : -1;
        // Read whole: the window itself writes paths longer than the system reader's buffer, and
        // a cut path would be saved back cut.
        values.append(line < 0 ? fallback : valueOf(index->lines.text(line)));
        if (afterEach)
            afterEach();
    }
    return values;
}

bool clsINIParser::hasKey(const QString& Secao, const QString& Key,
                          const QString& mArquivoIni) const
{
    const std::shared_ptr<const IniIndex> index = indexFor(m_readCache->files, fileOf(mArquivoIni));
    return index && index->keyLine.contains(IniIndex::id(Secao, Key));
}

void clsINIParser::Grava(const QString& strLocal, const QString& Chave, const QString& Dado,
                         const QString& mArquivoIni) const
{
    const QString path = PathLookup::writeTarget(fileOf(mArquivoIni));
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        return;

    // A file that is there but cannot be read is not taken for an empty one: writing it would
    // replace whatever it holds with one line.
    std::optional<IniLines> read = readIni(path);
    if (!read && info.exists())
        return;
    IniLines lines = read.value_or(IniLines{});
    const QByteArrayView entry = lines.keep(TextCodec::encodeLine(Chave + QLatin1Char('=') + Dado));
    const qsizetype header = lines.findSection(strLocal);
    if (header < 0) {
        lines.raw.append(
            lines.keep(TextCodec::encodeLine(QLatin1Char('[') + strLocal + QLatin1Char(']'))));
        lines.raw.append(entry);
    } else if (const qsizetype line = lines.findKey(header, Chave); line >= 0) {
        lines.raw[line] = entry;
    } else {
        // After the section's last non-blank line, so blank lines stay between sections.
        qsizetype at = lines.sectionEnd(header);
        while (at > header + 1 && lines.text(at - 1).trimmed().isEmpty())
            --at;
        lines.raw.insert(at, entry);
    }
    writeIni(path, lines);
    m_readCache->files.clear();
}
