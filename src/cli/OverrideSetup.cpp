/*
 * Gathers the settings of a build from a named profile and from the command line, checks them, and
 * hands them on. parse takes the profile first and merges the options over it. A single text,
 * `why`, carries failure through the helpers: while it is empty all is well, and the first problem
 * put there ends the parsing with one message. The resulting object then makes the output folder,
 * adds its settings to the exact check and describes them as JSON.
 */
#include "cli/OverrideSetup.h"

#include "analysis/ExactCheck.h"
#include "cli/CliCommand.h"
#include "cli/CommandArguments.h"
#include "platform/MareldoError.h"
#include "projectlist/BuildProfiles.h"
#include "projectlist/ProjectListFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTextStream>

namespace {

// The profile of that name in the first target list that holds one; it says why not on `why`.
std::optional<BuildProfile> profileOf(const QStringList& targets, const QString& name, QString& why)
{
    // Targets that are not list files are passed over. A list that cannot be read ends the search
    // at once, even if a later one holds the profile.
    for (const QString& target : targets) {
        if (!ProjectListFile::isListFile(target))
            continue;
        QList<BuildProfile> profiles;
        try {
            profiles = BuildProfiles::read(target);
        } catch (const MareldoError& error) {
            why = target + QStringLiteral(": ") + error.description();
            return std::nullopt;
        }
        if (const BuildProfile* profile = BuildProfiles::find(profiles, name)) {
            // A copy, because `profiles` ends with this round of the loop and the folder is
            // changed next.
            BuildProfile found = *profile;
            // A profile's folder, like a project of the list, may be named from the list's.
            found.overrides.setOutDir(BuildProfiles::folderFrom(found.overrides.outDir(), target));
            // A profile with a problem is still returned, with `why` filled in. The caller must
            // therefore test `why` and not just whether a profile came back.
            if (!found.problem.isEmpty())
                why = QStringLiteral("profile %1: %2").arg(name, found.problem);
            return found;
        }
    }
    why = QStringLiteral("no target list holds the profile %1").arg(name);
    return std::nullopt;
}

// The options' own settings, each checked; why the first that cannot be used is not, on `why`.
BuildOverrides optionSettings(const CommandArguments& arguments, QString& why)
{
    BuildOverrides given;
    // Keeps the first problem and drops later ones. The settings are still all gone through, as
    // the argument of `take` is worked out before `why` is tested.
    const auto take = [&why](const char* option, const QString& problem) {
        if (why.isEmpty() && !problem.isEmpty())
            why = QStringLiteral("--%1: %2").arg(QString::fromLatin1(option), problem);
    };
    for (const QString& define : arguments.values("define"))
        take("define", given.addDefines(define));
    // A folder that does not exist yet is accepted, since makeOutDir can make it later; a path
    // that exists must be a folder.
    if (arguments.isSet("outdir")) {
        const QString folder = arguments.value("outdir").trimmed();
        if (folder.isEmpty())
            take("outdir", QStringLiteral("an output folder is needed"));
        else if (QFileInfo(folder).exists() && !QFileInfo(folder).isDir())
            take("outdir", QStringLiteral("%1 is a file, not a folder").arg(folder));
        else
            given.setOutDir(BuildProfiles::folderFrom(folder, QString()));
    }
    if (arguments.isSet("set-version")) {
        const QString version = arguments.value("set-version");
        // A blank version is turned down here and does not reach setVersion, which judges the
        // rest.
        take("set-version", version.trimmed().isEmpty()
                                ? QStringLiteral("a version is MAJOR.MINOR.REVISION")
                                : given.setVersion(version));
    }
    for (const QString& setting : arguments.values("set"))
        take("set", given.addSetting(setting));
    // Asked after all the options are in, so that it sees them together. It covers the options
    // alone: the profile's settings are not part of `given`.
    take("set", given.conflict());
    return given;
}

} // namespace

QList<CliOption> OverrideSetup::options(bool building)
{
    QList<CliOption> options{
        {{QStringLiteral("define")},
         QStringLiteral("NAME=VALUE"),
         QStringLiteral("A conditional compilation constant for the compiler's /d (repeatable; "
                        "VALUE from -32768 to 32767).")},
        {{QStringLiteral("outdir")},
         QStringLiteral("DIR"),
         QStringLiteral("Have the compiled files written to DIR (made when missing) and look "
                        "for them there.")},
        {{QStringLiteral("set-version")},
         QStringLiteral("MAJOR.MINOR.REVISION"),
         QStringLiteral("Build with this version (each 0 to 9999), not counted up.")},
        {{QStringLiteral("set")},
         QStringLiteral("KEY=VALUE"),
         QStringLiteral("Build with this project key set (repeatable), in a copy of the "
                        "project file.")},
        {{QStringLiteral("profile")},
         QStringLiteral("NAME"),
         QStringLiteral("Build with the settings of the target list's profile NAME; the other "
                        "options change them.")}};
    // Left out for commands that build nothing; parse reads the option under the same condition,
    // so the two must change together.
    if (building)
        options.append({{QStringLiteral("keep-temp")},
                        {},
                        QStringLiteral("Keep the copies of the project files and print their "
                                       "paths.")});
    return options;
}

std::optional<OverrideSetup> OverrideSetup::parse(const CommandArguments& arguments,
                                                  QTextStream& err, const QString& command,
                                                  bool building)
{
    OverrideSetup setup;
    QString why;
    if (arguments.isSet("profile")) {
        // The overrides are taken over even from a profile with a problem, which does no harm:
        // `why` is set then, and the function returns nothing.
        if (const std::optional<BuildProfile> profile =
                profileOf(arguments.operands(), arguments.value("profile"), why))
            setup.m_overrides = profile->overrides;
    }
    // The options are merged into the profile's settings, not the other way round, so that they
    // can change them. After a profile problem they are not looked at, and that problem is the one
    // told.
    if (why.isEmpty())
        setup.m_overrides.mergeFrom(optionSettings(arguments, why));
    if (!why.isEmpty()) {
        err << "mareldo-cli " << command << ": " << why << '\n';
        return std::nullopt;
    }
    // `building` is tested first, so a command that does not offer --keep-temp is not asked about
    // it.
    setup.m_keepTemp = building && arguments.isSet("keep-temp");
    return setup;
}

bool OverrideSetup::makeOutDir(QTextStream& err, const QString& command) const
{
    const QString folder = m_overrides.outDir();
    // Without an output folder there is nothing to do, and that counts as success. mkpath makes
    // missing parent folders too and also returns true for a folder that is already there.
    if (folder.isEmpty() || QDir().mkpath(folder))
        return true;
    err << "mareldo-cli " << command << ": the output folder cannot be made: " << folder << '\n';
    return false;
}

void OverrideSetup::addTo(ExactCheck* exact) const
{
    // A null pointer is allowed and means there is no exact check to add to.
    if (exact)
        exact->addOverrides(m_overrides);
}

QJsonObject OverrideSetup::json(const BuildOutcome& outcome) const
{
    // A missing old value becomes JSON null, which keeps it apart from an old value that was an
    // empty text. A key changed from 1 to 2 gives ["1", "2"]; one that was not there before gives
    // [null, "2"].
    const auto pair = [](const std::optional<QString>& before, const QString& after) {
        return QJsonArray{before ? QJsonValue(*before) : QJsonValue(), after};
    };
    QJsonObject json;
    // Project keys come from the outcome of this one build, while the two switches below come from
    // the settings and have no value before. Were a key listed twice, its last change would stand,
    // as insert replaces.
    for (const OverriddenProject::Change& change : outcome.overrides)
        json.insert(change.key, pair(change.oldValue, change.newValue));
    if (!m_overrides.outDir().isEmpty())
        json.insert(QStringLiteral("/outdir"), pair(std::nullopt, m_overrides.outDir()));
    if (!m_overrides.defines().isEmpty())
        json.insert(QStringLiteral("/d"), pair(std::nullopt, m_overrides.defineArgument()));
    return json;
}
