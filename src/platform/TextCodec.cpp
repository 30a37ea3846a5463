#include "platform/TextCodec.h"

#include <QStringDecoder>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <array>
#include <cstring>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; five of those bytes are unassigned and
// decode to the C1 control of the same value, as the system does.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int windows1252Byte(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == unit)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

// The reader takes a byte order mark at the start of a UTF-8 line for a mark, not for text: a
// text that starts with that character gets a second one in front, so that it reads back whole.
QByteArray utf8Of(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (text.startsWith(QChar(0xFEFF)))
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char16_t(b));
    }
    return text;
}

#ifdef Q_OS_WIN
// Another ANSI code page than Windows-1252 goes through the system's own conversions.
bool ansiIsWindows1252()
{
    static const bool is = GetACP() == 1252;
    return is;
}

QString decodeAnsi(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    QString text(length, Qt::Uninitialized);
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, reinterpret_cast<wchar_t*>(text.data()),
                        length);
    return text;
}

// False when a character has no byte sequence of its own in the ANSI code page (no look-alike
// stands in for it).
bool encodeAnsi(const QString& text, QByteArray& bytes)
{
    const auto* units = reinterpret_cast<const wchar_t*>(text.utf16());
    const int size = static_cast<int>(text.size());
    BOOL defaulted = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units, size, nullptr, 0,
                                           nullptr, &defaulted);
    if (defaulted || (length == 0 && size > 0))
        return false;
    bytes.resize(length);
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units, size, bytes.data(), length, nullptr,
                        &defaulted);
    return !defaulted;
}
#endif

// Text that is not UTF-8, in the system's ANSI code page: Windows-1252 but on a Windows set up
// for another one.
QString decodeAnsiOr1252(QByteArrayView bytes)
{
#ifdef Q_OS_WIN
    if (!ansiIsWindows1252())
        return decodeAnsi(bytes);
#endif
    return decodeWindows1252(bytes);
}

} // namespace

namespace TextCodec {

int ansiCodePage()
{
#ifdef Q_OS_WIN
    return static_cast<int>(GetACP());
#else
    return 1252;
#endif
}

bool isAscii(QByteArrayView bytes)
{
    // Eight bytes at a time: every line of every file read passes here.
    const char* data = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word = 0;
        std::memcpy(&word, data + i, sizeof word);
        if ((word & 0x8080808080808080ULL) != 0)
            return false;
    }
    for (; i < n; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    }
    return true;
}

QList<QByteArrayView> splitLineViews(QByteArrayView bytes)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.sliced(start, i - start));
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(bytes.sliced(start));
    return lines;
}

QList<QByteArray> splitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    for (const QByteArrayView line : splitLineViews(bytes))
        lines.append(line.toByteArray());
    return lines;
}

QString decodeLine(QByteArrayView line)
{
    if (TextCodec::isAscii(line))
        return QString::fromLatin1(line);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(line);
    if (!utf8.hasError())
        return text;
    return decodeAnsiOr1252(line);
}

QString decodeLines(QByteArrayView bytes)
{
    if (isAscii(bytes)) {
        // Most files: one pass, each line end made "\n", the final one dropped.
        QString text(bytes.size(), Qt::Uninitialized);
        QChar* out = text.data();
        qsizetype length = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            out[length++] = QChar(c == '\r' ? u'\n' : char16_t(c));
        }
        if (length > 0 && out[length - 1] == QLatin1Char('\n'))
            --length;
        text.truncate(length);
        return text;
    }
    QString text;
    text.reserve(bytes.size());
    bool first = true;
    for (const QByteArrayView line : splitLineViews(bytes)) {
        if (!first)
            text.append(QLatin1Char('\n'));
        first = false;
        if (isAscii(line))
            text.append(QLatin1StringView(line));
        else
            text.append(decodeLine(line));
    }
    return text;
}

bool fitsWindows1252(const QString& text)
{
    for (const QChar c : text) {
        if (windows1252Byte(c.unicode()) < 0)
            return false;
    }
    return true;
}

QByteArray encodeLine(const QString& text)
{
#ifdef Q_OS_WIN
    if (!ansiIsWindows1252()) {
        QByteArray bytes;
        if (encodeAnsi(text, bytes) && (isAscii(bytes) || decodeLine(bytes) == text))
            return bytes;
        return utf8Of(text);
    }
#endif
    if (!fitsWindows1252(text))
        return utf8Of(text);
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text)
        *out++ = static_cast<char>(windows1252Byte(c.unicode()));
    // Bytes that happen to form valid UTF-8 ("Ã©") would read back as other text: UTF-8 keeps
    // them.
    if (!TextCodec::isAscii(bytes) && decodeLine(bytes) != text)
        return utf8Of(text);
    return bytes;
}

} // namespace TextCodec
