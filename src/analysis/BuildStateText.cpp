#include "analysis/BuildStateText.h"

#include <QList>

#include <array>
#include <limits>

namespace {

constexpr QByteArrayView kMagic("mareldo-state ");
constexpr QByteArrayView kVersion("2");

QByteArray escaped(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.contains('\\') || bytes.contains('\t') || bytes.contains('\n') ||
        bytes.contains('\r')) {
        // The backslash must be doubled first, or the backslashes added for tabs and line ends
        // would be doubled too. Working on bytes is harmless, as UTF-8 uses none of these values
        // inside a longer character.
        bytes.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r");
    }
    return bytes;
}

QString unescaped(QByteArrayView field)
{
    if (!field.contains('\\'))
        return QString::fromUtf8(field);
    QByteArray bytes;
    bytes.reserve(field.size());
    // One pass from left to right, because separate replacements would misread a pair: the name
    // a\new is stored as a\\new, where the second backslash belongs to the first and not to the n.
    // A lone backslash at the end is kept as it is.
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            bytes.append(field[i]);
            continue;
        }
        const char next = field[++i];
        bytes.append(next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next);
    }
    return QString::fromUtf8(bytes);
}

void writeFile(QByteArray& out, QByteArrayView tag, const RecordedFile& file)
{
    out += tag;
    // The hash is written as it is, so it must hold no tab or newline. An empty one still leaves
    // its tab, which keeps the line at five fields.
    out += '\t' + escaped(file.file) + '\t' + QByteArray::number(file.version.size) + '\t' +
           QByteArray::number(FileTimes::toUnixNanoseconds(file.version.time)) + '\t' + file.hash +
           '\n';
}

// The fields of one line, split at tabs: the first five, which is as many as a line of a sound
// file has, and how many there are. A list of each line's fields and the library's number reading
// took status --exact of 2,000 projects 1,656 million instructions; these, 1,558 million.
struct Fields
{
    std::array<QByteArrayView, 5> at;
    qsizetype size = 0;

    QByteArrayView operator[](qsizetype i) const { return at[static_cast<std::size_t>(i)]; }
};

Fields fieldsOf(QByteArrayView line)
{
    Fields fields;
    const auto add = [&fields](QByteArrayView field) {
        if (fields.size < qsizetype(fields.at.size()))
            fields.at[static_cast<std::size_t>(fields.size)] = field;
        ++fields.size;
    };
    qsizetype start = 0;
    for (qsizetype tab = line.indexOf('\t'); tab >= 0; tab = line.indexOf('\t', start)) {
        add(line.sliced(start, tab - start));
        start = tab + 1;
    }
    add(line.sliced(start));
    return fields;
}

// A decimal number as the file writes them (digits, a "-" before a time before 1970), read
// without the library's set-up; anything else as the library reads it.
qint64 numberOf(QByteArrayView field, bool* ok)
{
    const bool negative = field.startsWith('-');
    const QByteArrayView digits = negative ? field.sliced(1) : field;
    if (digits.isEmpty())
        return field.toLongLong(ok);
    qint64 value = 0;
    for (const char c : digits) {
        const int digit = c - '0';
        if (digit < 0 || digit > 9 || value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return field.toLongLong(ok);
        value = value * 10 + digit;
    }
    if (ok)
        *ok = true;
    return negative ? -value : value;
}

std::optional<RecordedFile> fileFrom(const Fields& fields)
{
    if (fields.size != 5)
        return std::nullopt;
    bool sizeOk = false;
    bool timeOk = false;
    RecordedFile file{unescaped(fields[1]),
                      {FileTimes::fromUnixNanoseconds(numberOf(fields[3], &timeOk)),
                       numberOf(fields[2], &sizeOk)},
                      fields[4].toByteArray()};
    if (!sizeOk || !timeOk)
        return std::nullopt;
    return file;
}

// What a line is, by its tag and its number of fields.
enum class Line { Project, End, Setting, File, Bad };

Line kindOf(const Fields& fields)
{
    const QByteArrayView tag = fields[0];
    if (tag == "project" && fields.size == 3)
        return Line::Project;
    if (tag == "end" && fields.size == 2)
        return Line::End;
    if (tag == "setting" && fields.size == 3)
        return Line::Setting;
    if (fields.size == 5 && (tag == "project-file" || tag == "output" || tag == "input"))
        return Line::File;
    return Line::Bad;
}

bool numbersAreSound(const Fields& fields)
{
    bool sizeOk = false;
    bool timeOk = false;
    numberOf(fields[2], &sizeOk);
    numberOf(fields[3], &timeOk);
    return sizeOk && timeOk;
}

// Checks the lines after the first one and finds each record's; false when one of them is not
// as written. Nothing is taken out of them yet.
bool indexRecords(QByteArrayView text, BuildStateText::RecordLines& records)
{
    QList<QByteArrayView>* current = nullptr;
    qsizetype currentStart = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            return false; // cut short: the last line has no end
        const Fields fields = fieldsOf(text.sliced(start, end - start));
        const Line kind = kindOf(fields);
        // A record's lines end where the next record or the end begins.
        if (current && (kind == Line::Project || kind == Line::End))
            current->last() = text.sliced(currentStart, start - currentStart);
        switch (kind) {
        case Line::Project:
            // A project named twice is one record, as if its lines were written together.
            current = &records[unescaped(fields[1])];
            current->append(QByteArrayView());
            currentStart = start;
            break;
        case Line::End:
            return end + 1 == text.size() && numberOf(fields[1], nullptr) == records.size();
        case Line::Setting:
            if (!current)
                return false;
            break;
        case Line::File:
            if (!current || !numbersAreSound(fields))
                return false;
            break;
        case Line::Bad:
            return false;
        }
        start = end + 1;
    }
    return false; // no end line: cut short
}

// Adds lines that indexRecords() found sound to `record`.
void addLines(QByteArrayView lines, BuildRecord& record)
{
    qsizetype start = 0;
    while (start < lines.size()) {
        const qsizetype end = lines.indexOf('\n', start);
        const Fields fields = fieldsOf(lines.sliced(start, end - start));
        start = end + 1;
        const QByteArrayView tag = fields[0];
        if (tag == "project") {
            record.projectHash = fields[2].toByteArray();
        } else if (tag == "setting") {
            record.settings.insert(unescaped(fields[1]), unescaped(fields[2]));
        } else if (const std::optional<RecordedFile> file = fileFrom(fields)) {
            if (tag == "project-file")
                record.projectFile = *file;
            else if (tag == "output")
                record.output = *file;
            else
                record.addInput(*file);
        }
    }
}

} // namespace

namespace BuildStateText {

QByteArray write(const QHash<QString, BuildRecord>& records, const RecordLines& kept)
{
    QByteArray out = kMagic.toByteArray() + kVersion.toByteArray() + '\n';
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        const BuildRecord& record = it.value();
        out += "project\t" + escaped(it.key()) + '\t' + record.projectHash + '\n';
        writeFile(out, "project-file", record.projectFile);
        writeFile(out, "output", record.output);
        for (const RecordedFile& input : record.inputs)
            writeFile(out, "input", input);
        for (auto setting = record.settings.cbegin(); setting != record.settings.cend(); ++setting)
            out += "setting\t" + escaped(setting.key()) + '\t' + escaped(setting.value()) + '\n';
    }
    for (const QList<QByteArrayView>& lines : kept) {
        for (const QByteArrayView part : lines)
            out += part;
    }
    out += "end\t" + QByteArray::number(records.size() + kept.size()) + '\n';
    return out;
}

Index index(const QByteArray& bytes)
{
    Index result;
    const qsizetype firstEnd = bytes.indexOf('\n');
    const QByteArrayView first =
        QByteArrayView(bytes).first(firstEnd < 0 ? bytes.size() : firstEnd);
    if (!first.startsWith(kMagic)) {
        result.foreign = true;
        result.problem = QStringLiteral("it is not a state file of this program");
    } else if (first.sliced(kMagic.size()) != kVersion) {
        result.problem = QStringLiteral("it is of another version");
    } else if (!indexRecords(QByteArrayView(bytes).sliced(firstEnd + 1), result.records)) {
        result.records.clear();
        result.problem = QStringLiteral("it is damaged");
    }
    return result;
}

BuildRecord record(const QList<QByteArrayView>& lines)
{
    BuildRecord record;
    for (const QByteArrayView part : lines)
        addLines(part, record);
    return record;
}

Read read(const QByteArray& bytes)
{
    const Index found = index(bytes);
    Read result{{}, found.problem, found.foreign};
    for (auto it = found.records.cbegin(); it != found.records.cend(); ++it)
        result.records.insert(it.key(), record(it.value()));
    return result;
}

} // namespace BuildStateText
