/*
 * Turns the texts a user gives for one build into checked settings, and turns those back into what
 * the compiler's argument, the copied project and a profile need. The adding and setting methods
 * parse one text each and return a message, empty when it was taken; a refused text leaves the
 * object as it was. They compare only within one set, so conflict() has to be asked once all
 * values are in, and mergeFrom() lays one set over another. The reading methods then derive their
 * text from the four stored members, with projectLines() as the common base for the version and
 * the keys.
 */
#include "analysis/BuildOverrides.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int kVersionPartMax = 9999;

// Keys that come once per source or reference: one value cannot stand for all of them.
const QStringList kRepeatedKeys{QStringLiteral("Form"),         QStringLiteral("Module"),
                                QStringLiteral("Class"),        QStringLiteral("UserControl"),
                                QStringLiteral("PropertyPage"), QStringLiteral("UserDocument"),
                                QStringLiteral("Designer"),     QStringLiteral("Reference"),
                                QStringLiteral("Object"),       QStringLiteral("RelatedDoc")};

// The order matters: projectLines() pairs these by index with major, minor, revision and the
// count-up switch.
const QStringList kVersionKeys{QStringLiteral("MajorVer"), QStringLiteral("MinorVer"),
                               QStringLiteral("RevisionVer"), QStringLiteral("AutoIncrementVer")};

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Letter case is ignored, so "form" is found as "Form".
bool listed(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// A whole number in the range of the compiler's constants, an Integer.
std::optional<int> defineValue(const QString& text)
{
    // At most six digits keeps toInt() from overflowing; the range is checked after. "100000"
    // passes the pattern and is refused below, while "+5" and "007" are taken as 5 and 7.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]{1,6}$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value < -32768 || value > 32767)
        return std::nullopt;
    return value;
}

std::optional<int> versionPart(const QString& text)
{
    // No sign and no blanks: in "1. 2.3" the part " 2" fails, and with it the whole version.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    return value <= kVersionPartMax ? std::optional<int>(value) : std::nullopt;
}

// What keeps a value from standing alone on its line in the copy: a line end would add a line
// the user never named, a control character or a quote would change how the line reads.
QString valueProblem(const QString& key, const QString& value)
{
    for (const QChar c : value) {
        // A tab counts as a control character here; letters with accents pass.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("the value of %1 holds a line end or control character").arg(key);
        if (c == QLatin1Char('"'))
            return QStringLiteral("the value of %1 holds a double quote, which a project file "
                                  "cannot hold inside a value")
                .arg(key);
    }
    return {};
}

} // namespace

QString BuildOverrides::addDefines(const QString& text)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    // Constants are collected here first and stored only when every part is good, so "A=1:B=x"
    // adds nothing, not even A.
    QList<Define> taken;
    // Empty parts are kept by the split, so an empty text or a trailing ":" is refused for want of
    // a "=".
    for (const QString& part : text.split(QLatin1Char(':'))) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        const QString constant = part.left(equals).trimmed();
        if (equals < 0 || !name.match(constant).hasMatch())
            return QStringLiteral("%1: a constant is NAME=VALUE, the name a letter then letters, "
                                  "digits or _")
                .arg(part);
        const std::optional<int> value = defineValue(part.mid(equals + 1).trimmed());
        if (!value)
            return QStringLiteral("%1: the value of a constant is a whole number from -32768 to "
                                  "32767")
                .arg(part);
        // Both lists are searched: m_defines for a constant of an earlier call, taken for one
        // repeated in this text, such as "A=1:a=2".
        const auto named = [&constant](const Define& d) { return sameName(d.name, constant); };
        if (std::any_of(m_defines.cbegin(), m_defines.cend(), named) ||
            std::any_of(taken.cbegin(), taken.cend(), named))
            return QStringLiteral("the constant %1 is given twice").arg(constant);
        taken.append({constant, *value});
    }
    m_defines += taken;
    return {};
}

QString BuildOverrides::setOutDir(const QString& folder)
{
    m_outDir = folder.trimmed();
    return {};
}

QString BuildOverrides::setVersion(const QString& text)
{
    // An empty text is a valid answer that clears the version; a malformed one, further down,
    // keeps the version set before.
    if (text.trimmed().isEmpty()) {
        m_version.reset();
        return {};
    }
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() == 3) {
        const std::optional<int> major = versionPart(parts[0]);
        const std::optional<int> minor = versionPart(parts[1]);
        const std::optional<int> revision = versionPart(parts[2]);
        if (major && minor && revision) {
            m_version = Version{*major, *minor, *revision};
            return {};
        }
    }
    return QStringLiteral("%1: a version is MAJOR.MINOR.REVISION, each from 0 to %2")
        .arg(text)
        .arg(kVersionPartMax);
}

QString BuildOverrides::addSetting(const QString& text)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_()]*$"));
    // The first "=" divides key from value, so "KEY=a=b" gives the value "a=b".
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    const QString key = text.left(equals).trimmed();
    if (equals < 0 || !name.match(key).hasMatch())
        return QStringLiteral("%1: a setting is KEY=VALUE, the key as the project file names it")
            .arg(text);
    // Checked before the value is looked at, and in any letter case.
    if (listed(kRepeatedKeys, key))
        return QStringLiteral("%1 lines name sources or references, one each: they cannot be set")
            .arg(key);
    QString value = text.mid(equals + 1).trimmed();
    // Written as the project file writes it: the quotes are the key's, not the value's.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    // Runs after the outer quotes are gone, so only a quote left inside, or a lone one, is
    // refused.
    if (QString problem = valueProblem(key, value); !problem.isEmpty())
        return problem;
    if (std::any_of(m_settings.cbegin(), m_settings.cend(),
                    [&key](const Setting& s) { return sameName(s.key, key); }))
        return QStringLiteral("the key %1 is set twice").arg(key);
    m_settings.append({key, value});
    return {};
}

// Only a version beside one of the version keys can clash, since addSetting() already refuses a
// repeated key. AutoIncrementVer counts too, because projectLines() writes it along with the
// version. The first clash found is the one told.
QString BuildOverrides::conflict() const
{
    if (!m_version)
        return {};
    for (const Setting& setting : m_settings) {
        if (listed(kVersionKeys, setting.key))
            return QStringLiteral("%1 is set by the version already").arg(setting.key);
    }
    return {};
}

void BuildOverrides::mergeFrom(const BuildOverrides& other)
{
    // The old entry is removed and the new one appended, so an overridden constant moves to the
    // end: A=1:B=0 merged with a=2 becomes B=0:a=2.
    for (const Define& define : other.m_defines) {
        m_defines.removeIf([&define](const Define& d) { return sameName(d.name, define.name); });
        m_defines.append(define);
    }
    // An empty folder in the other set means "not given", so it cannot clear the one held here.
    if (!other.m_outDir.isEmpty())
        m_outDir = other.m_outDir;
    // This must come before the other set's settings are merged: done after, it would also drop
    // version keys that came from that set, and conflict() could no longer tell of them.
    if (other.m_version) {
        m_version = other.m_version;
        // The version given last wins over the version keys an earlier set named.
        m_settings.removeIf([](const Setting& s) { return listed(kVersionKeys, s.key); });
    }
    for (const Setting& setting : other.m_settings) {
        m_settings.removeIf([&setting](const Setting& s) { return sameName(s.key, setting.key); });
        m_settings.append(setting);
    }
}

bool BuildOverrides::isEmpty() const
{
    return m_defines.isEmpty() && m_outDir.isEmpty() && !changesProject();
}

QList<BuildOverrides::Setting> BuildOverrides::projectLines() const
{
    QList<Setting> lines;
    if (m_version) {
        // A version given for the build is the build's: the compiler must not count it up.
        lines = {{kVersionKeys[0], QString::number(m_version->major)},
                 {kVersionKeys[1], QString::number(m_version->minor)},
                 {kVersionKeys[2], QString::number(m_version->revision)},
                 {kVersionKeys[3], QStringLiteral("0")}};
    }
    return lines + m_settings;
}

// Constants keep the order they were given in, in the form addDefines() parses.
QString BuildOverrides::defineArgument() const
{
    QStringList parts;
    for (const Define& define : m_defines)
        parts.append(define.name + QLatin1Char('=') + QString::number(define.value));
    return parts.join(QLatin1Char(':'));
}

// Gives the form setVersion() reads; without a version the text is empty, which setVersion() takes
// as clearing.
QString BuildOverrides::versionText() const
{
    if (!m_version)
        return {};
    return QStringLiteral("%1.%2.%3")
        .arg(m_version->major)
        .arg(m_version->minor)
        .arg(m_version->revision);
}

// Values are written without the outer quotes that addSetting() took off.
QStringList BuildOverrides::settingTexts() const
{
    QStringList texts;
    for (const Setting& setting : m_settings)
        texts.append(setting.key + QLatin1Char('=') + setting.value);
    return texts;
}

// Built from projectLines(), so version 1.2.3 and the same four keys set one by one give equal
// texts. Only names are lowered: values and the folder keep their letter case, and a change there
// changes the result.
QString BuildOverrides::fingerprint() const
{
    if (isEmpty())
        return {};
    // Letter case and order aside, as the compiler reads names.
    QStringList defines;
    for (const Define& define : m_defines)
        defines.append(define.name.toLower() + QLatin1Char('=') + QString::number(define.value));
    // Sorting removes the order of entry: "A=1:B=0" and "b=0:a=1" both become "d:a=1:b=0".
    defines.sort();
    QStringList lines;
    for (const Setting& line : projectLines())
        lines.append(line.key.toLower() + QLatin1Char('=') + line.value);
    lines.sort();
    // The labels keep the three parts apart even when one is empty. Joining the lines by a line
    // end is unambiguous, as valueProblem() lets none into a value.
    return QStringList{QStringLiteral("d:") + defines.join(QLatin1Char(':')),
                       QStringLiteral("outdir:") + m_outDir,
                       QStringLiteral("lines:") + lines.join(QLatin1Char('\n'))}
        .join(QLatin1Char('\n'));
}
