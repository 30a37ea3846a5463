#include "platform/TypeLibRegistry.h"

#include "platform/WinePrefix.h"
#include "platform/WineRegistryValue.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace {

using Versions = std::map<quint32, QHash<quint32, QString>>;
using Table = QHash<QString, Versions>;

// The key a LIBID is kept under: letter case and braces are not part of it.
QString libidKey(QStringView libid)
{
    if (libid.startsWith(QLatin1Char('{')) && libid.endsWith(QLatin1Char('}')))
        libid = libid.sliced(1, libid.size() - 2);
    return libid.toString().toUpper();
}

// A number of 1 to `most` hex digits, nothing else; nothing when the text is not one.
std::optional<quint32> hexNumber(QStringView text, qsizetype most)
{
    if (text.isEmpty() || text.size() > most)
        return std::nullopt;
    quint32 number = 0;
    for (const QChar c : text) {
        const int digit = WineRegistryValue::digitValue(c.unicode(), 16);
        if (digit < 0)
            return std::nullopt;
        number = number * 16 + quint32(digit);
    }
    return number;
}

QString environmentValue(const QString& name)
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable(qPrintable(name));
#else
    // The environment of programs under Wine, not ours: what registered paths use of it is the
    // Windows folder.
    if (name.compare(QLatin1String("SystemRoot"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("windir"), Qt::CaseInsensitive) == 0)
        return TypeLibRegistry::windowsFolder();
    return {};
#endif
}

// "%NAME%" replaced by the variable's value; a name without one stays as written, as the system
// leaves it.
QString expandedEnvironment(const QString& text)
{
    QString result;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('%'), from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('%'), open + 1);
        if (close < 0)
            break;
        const QString value = environmentValue(text.sliced(open + 1, close - open - 1));
        if (value.isEmpty()) {
            // The closing "%" may open the next name.
            result += QStringView(text).sliced(from, close - from);
            from = close;
            continue;
        }
        result += QStringView(text).sliced(from, open - from);
        result += value;
        from = close + 1;
    }
    result += QStringView(text).sliced(from);
    return result;
}

// Wine's registry text: sections "[Key\\Path] time" (each "\" of a key written twice), then
// value lines such as @="text" or @=str(2):"text" (an expandable string). Only the sections below
// Software\Classes\TypeLib are looked at; the file is all ASCII, other characters escaped.
class WineRegistryText
{
public:
    explicit WineRegistryText(Table& table) : m_table(table) {}

    void read(QByteArrayView text)
    {
        if (!text.startsWith("WINE REGISTRY"))
            return;
        qsizetype at = 0;
        while (at < text.size()) {
            qsizetype end = text.indexOf('\n', at);
            if (end < 0)
                end = text.size();
            QByteArrayView line = text.sliced(at, end - at);
            if (line.endsWith('\r'))
                line.chop(1);
            at = end + 1;
            if (line.startsWith('['))
                enterSection(line);
            else if (m_win32Files && line.startsWith("@="))
                takeDefaultValue(line.sliced(2));
        }
    }

private:
    // Where HKEY_CLASSES_ROOT\TypeLib is in a file of keys relative to HKEY_LOCAL_MACHINE or
    // HKEY_CURRENT_USER.
    static constexpr QByteArrayView kTypeLibSection = "[Software\\\\Classes\\\\TypeLib\\\\";
    static constexpr QByteArrayView kKeySeparator = "\\\\";

    // A section below TypeLib: {LIBID}, then a version, then an lcid, then "win32".
    void enterSection(QByteArrayView line)
    {
        m_win32Files = nullptr;
        if (line.size() < kTypeLibSection.size() ||
            line.first(kTypeLibSection.size()).compare(kTypeLibSection, Qt::CaseInsensitive) != 0)
            return;
        const qsizetype close = line.lastIndexOf(']');
        if (close < kTypeLibSection.size())
            return;
        QByteArrayView key = line.sliced(kTypeLibSection.size(), close - kTypeLibSection.size());
        QByteArrayView parts[4];
        qsizetype count = 0;
        for (;;) {
            if (count == 4) // deeper than any key that names a file
                return;
            const qsizetype separator = key.indexOf(kKeySeparator);
            parts[count++] = separator < 0 ? key : key.first(separator);
            if (separator < 0)
                break;
            key = key.sliced(separator + kKeySeparator.size());
        }
        if (count < 2)
            return;
        const std::optional<quint32> version =
            TypeLibRegistry::versionNumber(QString::fromLatin1(parts[1]));
        if (!version)
            return;
        // The version is registered whatever is below it: it is the one chosen when it fits.
        QHash<quint32, QString>& files = m_table[libidKey(QString::fromLatin1(parts[0]))][*version];
        if (count < 4 || parts[3].compare("win32", Qt::CaseInsensitive) != 0)
            return;
        if (const std::optional<quint32> lcid =
                TypeLibRegistry::lcidNumber(QString::fromLatin1(parts[2]))) {
            m_win32Files = &files;
            m_lcid = *lcid;
        }
    }

    void takeDefaultValue(QByteArrayView data)
    {
        if (const std::optional<QString> file = WineRegistryValue::stringData(data))
            m_win32Files->insert(m_lcid, *file);
    }

    Table& m_table;
    // The files of the version whose win32 section is being read, if it is one. It points into
    // the table, so it is dropped at each section, before the table changes.
    QHash<quint32, QString>* m_win32Files = nullptr;
    quint32 m_lcid = 0;
};

void readRegistryFile(const QString& path, Table& table)
{
    // A pipe or a device there would block or never end.
    if (!QFileInfo(path).isFile())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A prefix's system.reg is tens of megabytes: scanned where it lies when it can be.
    if (const uchar* mapped = file.map(0, file.size())) {
        WineRegistryText(table).read(
            QByteArrayView(reinterpret_cast<const char*>(mapped), file.size()));
        return;
    }
    WineRegistryText(table).read(file.readAll());
}

#ifdef Q_OS_WIN
// The library's versions in the registry: the machine's classes, then the user's over them, as
// HKEY_CLASSES_ROOT shows them.
Versions nativeVersions(const QString& libid)
{
    Versions versions;
    const QString name = QLatin1Char('{') + libidKey(libid) + QLatin1Char('}');
    for (const QLatin1StringView root :
         {QLatin1StringView("HKEY_LOCAL_MACHINE"), QLatin1StringView("HKEY_CURRENT_USER")}) {
        QSettings key(root + QLatin1String("\\Software\\Classes\\TypeLib\\") + name,
                      QSettings::NativeFormat);
        for (const QString& versionName : key.childGroups()) {
            const std::optional<quint32> version = TypeLibRegistry::versionNumber(versionName);
            if (!version)
                continue;
            QHash<quint32, QString>& files = versions[*version];
            key.beginGroup(versionName);
            for (const QString& lcidName : key.childGroups()) {
                const std::optional<quint32> lcid = TypeLibRegistry::lcidNumber(lcidName);
                // "Default" is how the settings name a key's default value.
                const QString file =
                    key.value(lcidName + QLatin1String("/win32/Default")).toString();
                if (lcid && !file.isEmpty())
                    files.insert(*lcid, file);
            }
            key.endGroup();
        }
    }
    return versions;
}
#endif

} // namespace

TypeLibRegistry::TypeLibRegistry(QStringList registryFiles) : m_files(std::move(registryFiles)) {}

const TypeLibRegistry& TypeLibRegistry::system()
{
    static const TypeLibRegistry registry = [] {
#ifdef Q_OS_WIN
        TypeLibRegistry native;
        native.m_native = true;
        return native;
#else
        const QString prefix = WinePrefix::path();
        return TypeLibRegistry(
            {prefix + QStringLiteral("/system.reg"), prefix + QStringLiteral("/user.reg")});
#endif
    }();
    return registry;
}

QString TypeLibRegistry::windowsFolder()
{
#ifdef Q_OS_WIN
    const QString root = qEnvironmentVariable("SystemRoot");
    return root.isEmpty() ? QStringLiteral("C:\\Windows") : root;
#else
    return QStringLiteral("C:\\windows");
#endif
}

std::optional<quint32> TypeLibRegistry::versionNumber(QStringView text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    const std::optional<quint32> major = hexNumber(text.first(dot), 4);
    const std::optional<quint32> minor = hexNumber(text.sliced(dot + 1), 4);
    if (!major || !minor)
        return std::nullopt;
    return (*major << 16) | *minor;
}

std::optional<quint32> TypeLibRegistry::lcidNumber(QStringView text)
{
    return hexNumber(text, 8);
}

TypeLibRegistry::Versions TypeLibRegistry::versionsOf(const QString& libid) const
{
#ifdef Q_OS_WIN
    if (m_native)
        return nativeVersions(libid);
#endif
    readTable();
    return m_table->value(libidKey(libid));
}

void TypeLibRegistry::readTable() const
{
    if (m_table)
        return;
    m_table.emplace();
    for (const QString& file : m_files)
        readRegistryFile(file, *m_table);
}

bool TypeLibRegistry::holdsNone() const
{
    if (m_native)
        return false;
    readTable();
    for (const Versions& versions : std::as_const(*m_table)) {
        for (const auto& [version, files] : versions) {
            if (!files.isEmpty())
                return false;
        }
    }
    return true;
}

QString TypeLibRegistry::win32File(const QString& libid, quint16 major, quint16 minor,
                                   const QString& lcid) const
{
    const Versions versions = versionsOf(libid);
    const auto chosen = versions.lower_bound((quint32(major) << 16) | minor);
    if (chosen == versions.end())
        return {};
    const QHash<quint32, QString>& files = chosen->second;
    const std::optional<quint32> asked = lcidNumber(lcid);
    QString file = asked ? files.value(*asked) : QString();
    if (file.isEmpty())
        file = files.value(0);
    return expandedEnvironment(file);
}
