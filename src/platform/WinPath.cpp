#include "WinPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

QString winePrefix()
{
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    return prefix.isEmpty() ? QDir::homePath() + QStringLiteral("/.wine") : prefix;
}

// The on-disk child of `dir` whose name matches `name` without regard to case.
QString matchChild(const QString& dir, const QString& name)
{
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDir::NoSort);
    QString best;
    QByteArray bestBytes;
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray bytes = entry.toUtf8();
        if (best.isEmpty() || bytes < bestBytes) {
            best = entry;
            bestBytes = bytes;
        }
    }
    return best;
}

QString joined(const QString& dir, const QString& name)
{
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

} // namespace

namespace WinPath {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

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

QString driveRoot(QChar letter)
{
#ifdef Q_OS_WIN
    return QString(letter) + QStringLiteral(":/");
#else
    const QString link =
        winePrefix() + QStringLiteral("/dosdevices/") + letter.toLower() + QLatin1Char(':');
    const QFileInfo info(link);
    if (!info.exists() || !info.isDir())
        return {};
    return info.canonicalFilePath();
#endif
}

QString absolute(const QString& text, const QString& base)
{
    QString rest;
    QString start;
    if (hasDriveLetter(text)) {
        start = driveRoot(text[0]);
        if (start.isEmpty())
            return {};
        rest = text.mid(2);
    } else if (startsWithSeparator(text)) {
        start = hasDriveLetter(base) ? driveRoot(base[0]) : QStringLiteral("/");
        if (start.isEmpty())
            return {};
        rest = text;
    } else {
        start = hasDriveLetter(base) ? absolute(base, QString()) : toNative(base);
        if (start.isEmpty())
            return {};
        if (QDir::isRelativePath(start))
            start = QDir::current().absoluteFilePath(start);
        rest = text;
    }
    return QDir::cleanPath(joined(start, toNative(rest)));
}

QString locate(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QString path = absolute(text, QDir::currentPath());
    if (path.isEmpty())
        return {};
    if (QFileInfo::exists(path))
        return path;

    // Walk from the root, matching each missing component without regard to case.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = QStringLiteral("/");
    for (const QString& part : parts) {
        const QString exact = joined(current, part);
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QString match = matchChild(current, part);
        if (match.isEmpty())
            return {};
        current = joined(current, match);
    }
    return current;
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
    const QString name = fileNamePart(text);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool fileExists(const QString& text)
{
    const QString path = locate(text);
    return !path.isEmpty() && !QFileInfo(path).isDir();
}

bool folderExists(const QString& text)
{
    const QString path = locate(text);
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString storedFileName(const QString& text)
{
    const QString path = locate(text);
    if (path.isEmpty() || QFileInfo(path).isDir())
        return {};
    const QString name = fileNamePart(path);
    return isHiddenName(name) ? QString() : name;
}

} // namespace WinPath
