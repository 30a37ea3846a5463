#include "platform/WinePrefixRegistry.h"

#include "platform/WineRegistryValue.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>

namespace {

// The lines of the file, each to `line` with its line end dropped; false when it cannot be read.
template <typename Line> bool readLines(const QString& path, Line line)
{
    // A pipe or a device there would block or never end.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        QByteArrayView view = QByteArrayView(text).sliced(at, end - at);
        if (view.endsWith('\r'))
            view.chop(1);
        at = end + 1;
        if (!line(view))
            break;
    }
    return true;
}

// The CLSID of a section "[Software\\Classes\\CLSID\\{...}\\InprocServer32] time" (or under
// Wow6432Node); empty for any other section.
QString serverSection(QByteArrayView line)
{
    const qsizetype close = line.lastIndexOf(']');
    if (!line.startsWith('[') || close < 0)
        return {};
    const QString key = QString::fromLatin1(line.sliced(1, close - 1))
                            .replace(QLatin1String("\\\\"), QLatin1String("\\"));
    const QStringList parts = key.split(QLatin1Char('\\'));
    const int clsid = parts.size() == 5 ? 3 : parts.size() == 6 ? 4 : -1;
    if (clsid < 0 || parts[0].compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0 ||
        parts[1].compare(QLatin1String("Classes"), Qt::CaseInsensitive) != 0 ||
        parts[clsid - 1].compare(QLatin1String("CLSID"), Qt::CaseInsensitive) != 0 ||
        parts[clsid + 1].compare(QLatin1String("InprocServer32"), Qt::CaseInsensitive) != 0 ||
        (clsid == 4 && parts[2].compare(QLatin1String("Wow6432Node"), Qt::CaseInsensitive) != 0))
        return {};
    return parts[clsid];
}

} // namespace

namespace WinePrefixRegistry {

std::optional<QString> architecture(const QString& systemReg)
{
    std::optional<QString> found;
    readLines(systemReg, [&found](QByteArrayView line) {
        if (line.startsWith("#arch=")) {
            found = QString::fromLatin1(line.sliced(6)).trimmed();
            return false;
        }
        // The line stands in the file's head, before its first key.
        return !line.startsWith('[');
    });
    return found;
}

QList<Server> inprocServers(const QString& systemReg)
{
    QList<Server> servers;
    QString clsid;
    readLines(systemReg, [&](QByteArrayView line) {
        if (line.startsWith('['))
            clsid = serverSection(line);
        else if (!clsid.isEmpty() && line.startsWith("@=")) {
            if (const std::optional<QString> file = WineRegistryValue::stringData(line.sliced(2)))
                servers.append({clsid, *file});
        }
        return true;
    });
    return servers;
}

} // namespace WinePrefixRegistry
