// The INI reader and writer on any file. The input is the file, then the section, the key and the
// value of one write, each after a NUL byte (read from the end, so the file may hold NULs too):
//     file \0 section \0 key \0 value
// Every read is compared with a plain reader written here, before and after the write; the
// written value must read back, and every other line must stay as it was.

#include "FuzzSupport.h"

#include "platform/FileTime.h"
#include "platform/MareldoError.h"
#include "platform/TextCodec.h"
#include "projectlist/clsINIParser.h"
#include "projectlist/ProjectListFile.h"

#include <algorithm>
#include <optional>

namespace {

struct Input
{
    QByteArray file;
    QString section = QStringLiteral("Projetos");
    QString key = QStringLiteral("prj01");
    QString value = QStringLiteral("C:\\Fontes\\Cadastro\\Cadastro.vbp");
};

Input split(const QByteArray& bytes)
{
    Input input;
    QList<QByteArray> tail;
    qsizetype end = bytes.size();
    while (tail.size() < 3 && end > 0) {
        const qsizetype nul = bytes.lastIndexOf('\0', end - 1);
        if (nul < 0)
            break;
        tail.prepend(bytes.mid(nul + 1, end - nul - 1));
        end = nul;
    }
    input.file = bytes.left(end);
    QString* fields[] = {&input.section, &input.key, &input.value};
    for (qsizetype i = 0; i < tail.size(); ++i)
        *fields[i] = TextCodec::decodeLine(tail[i]);
    // A value is one line of the file: line ends in it cannot be stored.
    input.value.remove(QLatin1Char('\r'));
    input.value.remove(QLatin1Char('\n'));
    return input;
}

// A name the reader can find again once it is written.
bool isSane(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('=') || c == QLatin1Char('[') || c == QLatin1Char(']') ||
            c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return false;
    }
    return true;
}

QString asRead(const QString& stored)
{
    QString value = stored.trimmed();
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
    return value;
}

QString defaultAsRead(QString fallback)
{
    while (!fallback.isEmpty() && fallback.back().isSpace())
        fallback.chop(1);
    return fallback;
}

// The text a file holds as the reader takes it: a file opening with a UTF-16 byte order mark is
// that text in UTF-8, any other file its bytes.
QByteArray asText(const QByteArray& file)
{
    const bool little = file.startsWith("\xFF\xFE");
    if (!little && !file.startsWith("\xFE\xFF"))
        return file;
    QList<char16_t> units;
    for (qsizetype i = 2; i + 1 < file.size(); i += 2) {
        const auto first = static_cast<unsigned char>(file[i]);
        const auto second = static_cast<unsigned char>(file[i + 1]);
        units.append(little ? char16_t(second << 8 | first) : char16_t(first << 8 | second));
    }
    // Not QString::fromUtf16, which would take a second mark for one and swap the bytes.
    QString text;
    for (const char16_t unit : units)
        text.append(QChar(unit));
    return text.toUtf8();
}

// The reader's rules, the plain way: each line decoded whole, the first header of a name opens
// its section, and in it the first line of a key holds the value.
std::optional<QString> plainRead(const QByteArray& file, const QString& section, const QString& key)
{
    bool inSection = false;
    for (const QByteArray& raw : Fuzz::lines(file)) {
        const QString line = TextCodec::decodeLine(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            if (inSection)
                return std::nullopt; // a later header of the same name is not looked at
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = name.compare(section.trimmed(), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inSection || equals < 0)
            continue;
        const QString name = line.left(equals).trimmed();
        if (!name.startsWith(QLatin1Char(';')) &&
            name.compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return asRead(line.mid(equals + 1));
    }
    return std::nullopt;
}

void compareReads(const clsINIParser& ini, const QByteArray& file, const Input& input)
{
    const QString fallback = QStringLiteral("ERRO  ");
    const QList<std::pair<QString, QString>> names = {
        {ProjectListFile::SecaoDados, ProjectListFile::ChaveCount},
        {ProjectListFile::SecaoProjetos, ProjectListFile::projectKey(1)},
        {ProjectListFile::SecaoProjetos, ProjectListFile::projectKey(2)},
        {input.section, input.key},
    };
    for (const auto& [section, key] : names) {
        const QString read = ini.Le(section, key, fallback);
        Fuzz::check(read == plainRead(file, section, key).value_or(defaultAsRead(fallback)),
                    "a read gives what the file holds");
        Fuzz::check(ini.Le(QLatin1Char(' ') + section + QStringLiteral(" \t"),
                           QStringLiteral("\t") + key + QLatin1Char(' '), fallback) == read,
                    "blanks around names do not matter");
    }
}

// The lines after the write are those before it with the written line put in: added (after a
// new header at the end, or into its section) or in place of the one line that held the key.
bool keptAround(const QList<QByteArray>& before, QList<QByteArray> after, qsizetype at,
                const QByteArray& header)
{
    after.removeAt(at);
    if (after == before)
        return true;
    if (at == after.size() && after.size() == before.size() + 1 && after.last() == header &&
        after.first(before.size()) == before)
        return true;
    if (before.size() != after.size() + 1 || at >= before.size())
        return false;
    QList<QByteArray> replaced = before;
    replaced.removeAt(at);
    return replaced == after;
}

void checkOtherLinesKept(const QList<QByteArray>& before, const QList<QByteArray>& after,
                         const QByteArray& entry, const QByteArray& header)
{
    bool kept = false;
    for (qsizetype at = 0; at < after.size() && !kept; ++at)
        kept = after[at] == entry && keptAround(before, after, at, header);
    Fuzz::check(kept, "every other line stays byte for byte");
}

// The count as a list file holds it: a whole number in ASCII digits with an optional sign and
// ASCII blanks around it, else error 13; error 6 when it does not fit an int.
int plainCount(const QString& text, int& error)
{
    const auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'));
    };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    const bool negative = begin < end && text[begin] == QLatin1Char('-');
    if (begin < end && (negative || text[begin] == QLatin1Char('+')))
        ++begin;
    error = begin == end ? 13 : 0;
    qint64 magnitude = 0;
    for (qsizetype i = begin; i < end && error == 0; ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            error = 13;
        else
            magnitude = std::min<qint64>(magnitude * 10 + (text[i].unicode() - '0'), 1LL << 40);
    }
    if (error == 0 && magnitude > (negative ? 2147483648LL : 2147483647LL))
        error = 6;
    return static_cast<int>(negative ? -magnitude : magnitude);
}

void checkCount(const clsINIParser& ini)
{
    int error = 0;
    const int expected = plainCount(
        ini.Le(ProjectListFile::SecaoDados, ProjectListFile::ChaveCount, QStringLiteral("-1")),
        error);
    try {
        const int count = ProjectListFile::readCount(ini);
        Fuzz::check(error == 0 && count == expected, "the count read");
    } catch (const MareldoError& failure) {
        Fuzz::check(failure.number() == error, "a count that is no number fails as it should");
    }
}

// A list written from the file's first lines, each a project path, reads back path by path.
void checkListRoundTrip(const clsINIParser& ini, const QByteArray& file)
{
    const QList<QByteArray> lines = Fuzz::lines(file);
    QStringList paths;
    for (const QByteArray& line : lines.first(std::min<qsizetype>(lines.size(), 12)))
        paths.append(TextCodec::decodeLine(line));
    const QString list = Fuzz::scratchPath(QStringLiteral("gravada.vbc"));
    ProjectListFile::writeList(list, paths);
    Fuzz::check(ProjectListFile::readCount(ini, list) == paths.size(), "the count written");
    for (qsizetype i = 0; i < paths.size(); ++i)
        Fuzz::check(ProjectListFile::readProjectPath(ini, static_cast<int>(i + 1), list) ==
                        asRead(paths[i]),
                    "a project path written reads back");
}

void run(const QByteArray& bytes)
{
    Input input = split(bytes);
    const QString path = Fuzz::scratchPath(QStringLiteral("lista.vbc"));
    Fuzz::writeFile(path, input.file);
    // Now and then the file keeps an old time, as a copied file does: it must be read anew all the
    // same.
    if (bytes.size() % 2 == 1)
        FileTimes::setLastModified(path, FileTimes::fromUnixNanoseconds(1'000'000'000'000'000'000));

    clsINIParser ini;
    ini.ArquivoINI = path;
    input.file = asText(input.file);
    compareReads(ini, input.file, input);
    checkCount(ini);
    checkListRoundTrip(ini, input.file);

    ini.Grava(input.section, input.key, input.value);
    const QByteArray written = Fuzz::readFile(path);
    compareReads(ini, written, input);

    if (!isSane(input.section) || !isSane(input.key))
        return;
    Fuzz::check(ini.Le(input.section, input.key, QStringLiteral("ERRO")) == asRead(input.value),
                "the written value reads back");
    const QByteArray entry = TextCodec::encodeLine(input.key + QLatin1Char('=') + input.value);
    const QByteArray header =
        TextCodec::encodeLine(QLatin1Char('[') + input.section + QLatin1Char(']'));
    checkOtherLinesKept(Fuzz::lines(input.file), Fuzz::lines(written), entry, header);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        run(Fuzz::bytesOf(data, size));
    } catch (const MareldoError& error) {
        std::fprintf(stderr, "MareldoError %d from %s: %s\n", error.number(),
                     qPrintable(error.source()), qPrintable(error.description()));
        Fuzz::check(false, "a list in our own folder is written");
    }
    return 0;
}
