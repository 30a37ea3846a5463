/*
 * Reads named sets of build settings out of a list file's text and puts them back among its other
 * lines. Reading starts a profile at each matching section header and feeds its key and value
 * lines to the profile's overrides, which answer with a problem text when they refuse one. Writing
 * cuts the old profile sections from the file's present bytes, appends new ones and replaces the
 * file whole. A profile with a problem is written from its stored lines, not from its parsed
 * settings.
 */
#include "projectlist/BuildProfiles.h"

#include "platform/PathLookup.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/WholeFile.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

const QString kDefine = QStringLiteral("Define");
const QString kOutDir = QStringLiteral("OutDir");
const QString kVersion = QStringLiteral("Version");
const QString kSetPrefix = QStringLiteral("Set.");

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The section a line opens: its name; nothing when it opens none.
std::optional<QString> sectionOf(const QString& line)
{
    if (!line.startsWith(QLatin1Char('[')) || !line.endsWith(QLatin1Char(']')))
        return std::nullopt;
    return line.mid(1, line.size() - 2).trimmed();
}

bool isProfileSection(const QString& section)
{
    return section.startsWith(BuildProfiles::SectionPrefix, Qt::CaseInsensitive);
}

// One stored line of a profile into its settings: why it cannot be used, or nothing.
QString readSetting(BuildOverrides& overrides, const QString& key, const QString& value)
{
    // An empty Define counts as no defines at all; the other keys pass even an empty value on to
    // the overrides to judge.
    if (sameName(key, kDefine))
        return value.isEmpty() ? QString() : overrides.addDefines(value);
    if (sameName(key, kOutDir))
        return overrides.setOutDir(value);
    if (sameName(key, kVersion))
        return overrides.setVersion(value);
    // "Set.CompilationType=0" arrives as key and value and is handed on as "CompilationType=0".
    if (key.startsWith(kSetPrefix, Qt::CaseInsensitive))
        return overrides.addSetting(key.mid(kSetPrefix.size()) + QLatin1Char('=') + value);
    return QStringLiteral("%1 is not a setting of a profile").arg(key);
}

} // namespace

namespace BuildProfiles {

QList<BuildProfile> fromListText(const QByteArray& bytes)
{
    QList<BuildProfile> profiles;
    BuildProfile* current = nullptr;
    for (const QByteArrayView raw : TextCodec::splitLineViews(bytes)) {
        const QString line = TextCodec::decodeLine(raw).trimmed();
        if (const std::optional<QString> section = sectionOf(line)) {
            // Every header ends the profile before it, so lines of a foreign section are never
            // taken for settings.
            current = nullptr;
            if (isProfileSection(*section)) {
                profiles.append({section->mid(SectionPrefix.size()).trimmed(), {}, {}, {}});
                // The pointer goes into the list, whose items may move when it grows; it is
                // cleared at each header and set again after the append, so it never outlives a
                // move.
                current = &profiles.last();
            }
            continue;
        }
        if (!current)
            continue;
        // Stored before it is parsed, so comments and lines without "=" are also there when an
        // unusable profile is written back.
        if (!line.isEmpty())
            current->storedLines.append(line);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Only the first "=" splits: "Define=RELEASE=1:TRACE=0" gives the value
        // "RELEASE=1:TRACE=0". A line starting with "=" has no key and is passed over.
        if (equals <= 0 || line.startsWith(QLatin1Char(';')))
            continue;
        const QString problem = readSetting(current->overrides, line.left(equals).trimmed(),
                                            line.mid(equals + 1).trimmed());
        // The first problem is the one kept; later lines are still read and stored.
        if (current->problem.isEmpty() && !problem.isEmpty())
            current->problem = problem;
    }
    // Conflicts are asked for only now, when every line of a profile has been read.
    for (BuildProfile& profile : profiles) {
        if (profile.problem.isEmpty())
            profile.problem = profile.overrides.conflict();
    }
    return profiles;
}

QList<BuildProfile> read(const QString& listFile)
{
    const QString onDisk = PathLookup::locate(listFile);
    if (onDisk.isEmpty())
        return {};
    return fromListText(TextFile::readAll(onDisk, QStringLiteral("BuildProfiles")));
}

QByteArray sectionsText(const QList<BuildProfile>& profiles)
{
    QByteArray text;
    const auto line = [&text](const QString& content) {
        text += TextCodec::encodeLine(content) + "\r\n";
    };
    for (const BuildProfile& profile : profiles) {
        const BuildOverrides& overrides = profile.overrides;
        line(QLatin1Char('[') + SectionPrefix + profile.name + QLatin1Char(']'));
        if (!profile.problem.isEmpty()) {
            for (const QString& stored : profile.storedLines)
                line(stored);
            continue;
        }
        if (!overrides.defines().isEmpty())
            line(kDefine + QLatin1Char('=') + overrides.defineArgument());
        if (!overrides.outDir().isEmpty())
            line(kOutDir + QLatin1Char('=') + overrides.outDir());
        if (overrides.version())
            line(kVersion + QLatin1Char('=') + overrides.versionText());
        for (const QString& setting : overrides.settingTexts())
            line(kSetPrefix + setting);
    }
    return text;
}

QByteArray withProfiles(const QByteArray& listBytes, const QList<BuildProfile>& profiles)
{
    QByteArray kept;
    bool inProfile = false;
    const QList<QByteArrayView> lines = TextCodec::splitLineViews(listBytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The line with its end: up to where the next line begins.
        const qsizetype start = lines[i].data() - listBytes.constData();
        // The difference of pointers is an offset only because the views point into listBytes
        // itself; copying raw bytes keeps each line's own encoding and line end.
        const qsizetype end =
            i + 1 < lines.size() ? lines[i + 1].data() - listBytes.constData() : listBytes.size();
        if (const std::optional<QString> section =
                sectionOf(TextCodec::decodeLine(lines[i]).trimmed()))
            inProfile = isProfileSection(*section);
        // Lines before the first header are kept, and so is a foreign section that follows a
        // profile.
        if (!inProfile)
            kept += listBytes.mid(start, end - start);
    }
    // Without this, a last line lacking its line end would run into the first profile's header.
    if (!kept.isEmpty() && !kept.endsWith('\n') && !kept.endsWith('\r'))
        kept += "\r\n";
    return kept + sectionsText(profiles);
}

void writeInto(const QString& listFile, const QList<BuildProfile>& profiles)
{
    const QString source = QStringLiteral("BuildProfiles");
    const QString onDisk = PathLookup::locate(listFile);
    const QString target = onDisk.isEmpty() ? listFile : onDisk;
    WholeFile::replace(target, withProfiles(TextFile::readAll(target, source), profiles), source);
}

QString folderFrom(const QString& folder, const QString& listFile)
{
    if (folder.isEmpty())
        return {};
    const QString base =
        listFile.isEmpty() ? QDir::currentPath() : QFileInfo(listFile).absolutePath();
    // With the list in /work, "out" becomes /work/out.
    const QString local = WinPath::absolute(folder, base);
    // A drive with no folder here: left as given, for the folder's making to name it.
    return local.isEmpty() ? folder : QDir::cleanPath(local);
}

QString nameProblem(const QString& name, const QList<BuildProfile>& others)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("a profile needs a name");
    // Reading trims the name, so an outer blank would not come back.
    if (name != name.trimmed())
        return QStringLiteral("a profile's name neither begins nor ends with a blank");
    // A line break in the name would cut the section header in two.
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c == QLatin1Char('[') || c == QLatin1Char(']'))
            return QStringLiteral("a profile's name holds no brackets or control characters");
    }
    // "release" clashes with "Release"; a list that still holds the profile itself makes its own
    // name clash.
    if (find(others, name))
        return QStringLiteral("there is a profile %1 already").arg(name);
    return {};
}

// The first match wins. The result points into the caller's list and holds only while that list
// lives unchanged.
const BuildProfile* find(const QList<BuildProfile>& profiles, const QString& name)
{
    for (const BuildProfile& profile : profiles) {
        if (sameName(profile.name, name))
            return &profile;
    }
    return nullptr;
}

} // namespace BuildProfiles
