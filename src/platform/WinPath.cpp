#include "platform/WinPath.h"

#include "platform/LookupScope.h"
#include "platform/WinePrefix.h"

#include <QDir>
#include <QStringList>

namespace {

QString joined(const QString& dir, const QString& name)
{
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

// Whether a segment is "." or "..".
bool isDots(const char16_t* segment, qsizetype length)
{
    return (length == 1 && segment[0] == u'.') ||
           (length == 2 && segment[0] == u'.' && segment[1] == u'.');
}

// Whether a text needs no collapsing: no "." or ".." segment and no empty segment inside it,
// either separator counting.
bool isPlain(QStringView rest)
{
    const char16_t* text = rest.utf16();
    const qsizetype n = rest.size();
    qsizetype start = 0; // of the current segment
    // A separator at `at` ends a segment: neither empty inside the text nor made of dots.
    const auto ends = [&](qsizetype at) {
        if ((at > 0 && at == start) || isDots(text + start, at - start))
            return false;
        start = at + 1;
        return true;
    };
    for (qsizetype i = 0; i < n; ++i) {
        if ((text[i] == u'/' || text[i] == u'\\') && !ends(i))
            return false;
    }
    return !isDots(text + start, n - start);
}

// `rest` joined to `root` with "." and ".." collapsed as Windows collapses them: ".." at the
// root stays at the root, so a path never climbs out of its drive.
QString joinedCollapsed(const QString& root, QString rest)
{
    // Most names need nothing collapsed: spare them the split and join.
    if (isPlain(rest)) {
        const QStringView text(rest); // reading through the view never detaches
        qsizetype start = 0;
        qsizetype end = text.size();
        while (start < end && WinPath::isSeparator(text[start]))
            ++start;
        while (end > start && WinPath::isSeparator(text[end - 1]))
            --end;
        if (start == end)
            return root;
        if (root == QLatin1String("/") && start == 1 && text[0] == QLatin1Char('/')) {
            if (end < rest.size()) // already absolute: keep the text, and its storage when it can
                rest.truncate(end);
        } else {
            rest = joined(root, rest.sliced(start, end - start));
        }
        rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return rest;
    }
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    for (const QString& part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (part != QLatin1String(".")) {
            parts.append(part);
        }
    }
    return parts.isEmpty() ? root : joined(root, parts.join(QLatin1Char('/')));
}

} // namespace

namespace WinPath {

bool hasDriveLetter(const QString& text)
{
    return text.size() >= 2 && text[1] == QLatin1Char(':') && text[0].isLetter() &&
           text[0].unicode() < 0x80;
}

bool startsWithSeparator(const QString& text)
{
    return !text.isEmpty() && isSeparator(text[0]);
}

QString toNative(const QString& text)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(text);
#else
    QString native = text;
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return native;
#endif
}

QString absolute(const QString& text, const QString& base)
{
    if (hasDriveLetter(text)) {
        const QString root = WinePrefix::driveRoot(text[0]);
        return root.isEmpty() ? QString() : joinedCollapsed(root, text.mid(2));
    }
    if (hasDriveLetter(base)) {
        const QString root = WinePrefix::driveRoot(base[0]);
        if (root.isEmpty())
            return {};
        return joinedCollapsed(
            root, startsWithSeparator(text) ? text : base.mid(2) + QLatin1Char('/') + text);
    }
    if (startsWithSeparator(text))
        return joinedCollapsed(QStringLiteral("/"), text);
    QString start = toNative(base);
    if (QDir::isRelativePath(start))
        start = QDir(LookupScope::currentFolder()).absoluteFilePath(start);
    if (hasDriveLetter(start)) // the current folder on Windows
        return absolute(text, start);
    return joinedCollapsed(QStringLiteral("/"), start + QLatin1Char('/') + text);
}

QString absolute(const QString& text)
{
    // The current folder is asked for only when the text needs it.
    if (hasDriveLetter(text) || startsWithSeparator(text))
        return absolute(text, QStringLiteral("/"));
    return absolute(text, LookupScope::currentFolder());
}

QString sameFileKey(const QString& text)
{
    // A drive no prefix maps keeps its letter: two such paths still compare by their text.
    const QString full = absolute(text);
    QString key = full.isEmpty() ? text : full;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key.toCaseFolded();
}

bool isHiddenName(const QString& name)
{
    return name.startsWith(QLatin1Char('.'));
}

QString fileNamePart(const QString& text)
{
    qsizetype i = text.size();
    while (i > 0 && !isSeparator(text[i - 1]))
        --i;
    return text.mid(i);
}

QString extension(const QString& text)
{
    // From the end, the name's last "." before any separator: the name is not copied out, as a
    // search of 200,000 files asks for each one's extension.
    for (qsizetype i = text.size(); i > 0; --i) {
        if (text[i - 1] == QLatin1Char('.'))
            return text.mid(i);
        if (isSeparator(text[i - 1]))
            break;
    }
    return {};
}

} // namespace WinPath
