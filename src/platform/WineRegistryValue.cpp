#include "platform/WineRegistryValue.h"

namespace {

// The character the escape at `i` (just after its "\") stands for: a C escape, up to 3 octal
// digits or "x" and up to 4 hex digits. `i` is left on its last character.
QChar escaped(QByteArrayView data, qsizetype& i)
{
    const char c = data[i];
    const bool hex = c == 'x';
    const int base = hex ? 16 : 8;
    const qsizetype first = hex ? i + 1 : i;
    qsizetype end = first;
    while (end < data.size() && end - first < (hex ? 4 : 3) &&
           WineRegistryValue::digitValue(uchar(data[end]), base) >= 0)
        ++end;
    if (end > first) {
        i = end - 1;
        return QChar(char16_t(data.sliced(first, end - first).toUInt(nullptr, base)));
    }
    switch (c) {
    case 'a':
        return QChar(u'\a');
    case 'b':
        return QChar(u'\b');
    case 'e':
        return QChar(u'\x1b');
    case 'f':
        return QChar(u'\f');
    case 'n':
        return QChar(u'\n');
    case 'r':
        return QChar(u'\r');
    case 't':
        return QChar(u'\t');
    case 'v':
        return QChar(u'\v');
    default:
        return QLatin1Char(c); // "\\" and "\"" among them
    }
}

} // namespace

int WineRegistryValue::digitValue(char16_t c, int base)
{
    const int value = c >= u'0' && c <= u'9'   ? c - u'0'
                      : c >= u'a' && c <= u'f' ? c - u'a' + 10
                      : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                               : -1;
    return value < base ? value : -1;
}

// The text of a string's data ("text" or str(N):"text"), Wine's escapes undone; nothing for
// data of another type or a string cut short.
std::optional<QString> WineRegistryValue::stringData(QByteArrayView data)
{
    if (data.startsWith("str(")) {
        const qsizetype colon = data.indexOf("):");
        if (colon < 0)
            return std::nullopt;
        data = data.sliced(colon + 2);
    }
    if (!data.startsWith('"'))
        return std::nullopt;
    QString text;
    for (qsizetype i = 1; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '"')
            return text;
        if (c != '\\') {
            text += QLatin1Char(c);
            continue;
        }
        if (++i == data.size())
            break;
        text += escaped(data, i);
    }
    return std::nullopt;
}
