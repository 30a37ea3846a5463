#include "analysis/LibraryReference.h"

#include "platform/PathLookup.h"
#include "platform/TypeLibRegistry.h"
#include "platform/WinPath.h"

#include <QFileInfo>

namespace {

constexpr QLatin1StringView kTypeLibLine("Reference=*\\G");
constexpr QLatin1StringView kControlLine("Object=");

// Where the hint path of a type library's value ({LIBID}#version#lcid#path#description) lies: after
// the third "#", up to the last one when there is a description after it (a folder's name may hold
// a "#"). Nothing when the value has fewer fields.
std::optional<std::pair<qsizetype, qsizetype>> hintSpan(QStringView value)
{
    qsizetype start = -1;
    for (int field = 0; field < 3; ++field) {
        start = value.indexOf(QLatin1Char('#'), start + 1);
        if (start < 0)
            return std::nullopt;
    }
    ++start;
    const qsizetype last = value.lastIndexOf(QLatin1Char('#'));
    return std::pair(start, last >= start ? last : value.size());
}

// {8-4-4-4-12 hex digits}
bool isGuid(QStringView text)
{
    if (text.size() != 38 || text.front() != QLatin1Char('{') || text.back() != QLatin1Char('}'))
        return false;
    for (qsizetype i = 1; i < 37; ++i) {
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        const QChar c = text[i];
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (dash ? c != QLatin1Char('-') : !hex)
            return false;
    }
    return true;
}

// The reference its first three fields (LIBID, version, lcid) make; nothing when one is malformed.
std::optional<LibraryReference> fromFields(LibraryReference::Kind kind, QStringView libid,
                                           QStringView version, QStringView lcid)
{
    const std::optional<quint32> number = TypeLibRegistry::versionNumber(version);
    if (!isGuid(libid) || !number || !TypeLibRegistry::lcidNumber(lcid))
        return std::nullopt;
    LibraryReference reference;
    reference.kind = kind;
    reference.libid = libid.toString();
    reference.major = quint16(*number >> 16);
    reference.minor = quint16(*number & 0xffff);
    reference.lcid = lcid.toString();
    return reference;
}

// The file at a local path as the file system stores it; empty when no file is there.
QString existingFile(const QString& path)
{
    const QString found = path.isEmpty() ? QString() : PathLookup::locate(path);
    return !found.isEmpty() && QFileInfo(found).isFile() ? found : QString();
}

// The file a name from the project file gives, taken from `folder` as the project's other names
// are; empty when no file is there.
QString existingFileIn(const QString& folder, const QString& name)
{
    return name.isEmpty() ? QString() : existingFile(WinPath::absolute(name, folder));
}

} // namespace

std::optional<LibraryReference> LibraryReference::parse(QStringView line)
{
    if (line.startsWith(kTypeLibLine)) {
        const QStringView value = line.sliced(kTypeLibLine.size());
        const auto span = hintSpan(value);
        if (!span)
            return std::nullopt;
        const QList<QStringView> fields = value.first(span->first).split(QLatin1Char('#'));
        std::optional<LibraryReference> reference =
            fromFields(Kind::TypeLib, fields[0], fields[1], fields[2]);
        if (reference)
            reference->hint =
                value.sliced(span->first, span->second - span->first).trimmed().toString();
        return reference;
    }
    if (!line.startsWith(kControlLine))
        return std::nullopt;
    // A control project of the same group ("*\A") has a line of this name too, and no LIBID.
    const QStringView value = line.sliced(kControlLine.size());
    const qsizetype semicolon = value.indexOf(QLatin1Char(';'));
    if (semicolon < 0)
        return std::nullopt;
    const QList<QStringView> fields = value.first(semicolon).split(QLatin1Char('#'));
    if (fields.size() != 3)
        return std::nullopt;
    std::optional<LibraryReference> reference =
        fromFields(Kind::Control, fields[0].trimmed(), fields[1], fields[2].trimmed());
    if (reference)
        reference->hint = value.sliced(semicolon + 1).trimmed().toString();
    return reference;
}

QString LibraryReference::resolve(const TypeLibRegistry& registry,
                                  const QString& projectFolder) const
{
    if (QString file = registeredFile(registry); !file.isEmpty())
        return file;
    return hintFile(projectFolder);
}

QString LibraryReference::registeredFile(const TypeLibRegistry& registry) const
{
    // A registered path is a full Windows path.
    const QString registered = registry.win32File(libid, major, minor, lcid);
    return registered.isEmpty() ? QString() : existingFile(WinPath::absolute(registered));
}

QString LibraryReference::hintFile(const QString& projectFolder) const
{
    if (QString file = existingFileIn(projectFolder, hint);
        !file.isEmpty() || kind == Kind::TypeLib)
        return file;
    // A control's file name is looked for in the system folder too. The compiler is a 32-bit
    // program: on a 64-bit system what it calls system32 is SysWOW64.
    const QString windows = TypeLibRegistry::windowsFolder();
    for (const QLatin1StringView folder :
         {QLatin1StringView("\\SysWOW64"), QLatin1StringView("\\system32")}) {
        if (QString file = existingFileIn(windows + folder, hint); !file.isEmpty())
            return file;
    }
    return {};
}

bool mayHaveHint(QStringView line)
{
    return line.startsWith(kTypeLibLine) && hintSpan(line.sliced(kTypeLibLine.size()));
}

QString lineWithoutHint(QStringView line)
{
    if (!line.startsWith(kTypeLibLine))
        return line.toString();
    const auto span = hintSpan(line.sliced(kTypeLibLine.size()));
    if (!span)
        return line.toString();
    QString without = line.first(kTypeLibLine.size() + span->first).toString();
    without += line.sliced(kTypeLibLine.size() + span->second);
    return without;
}
