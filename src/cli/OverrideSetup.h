#pragma once

#include "analysis/BuildOverrides.h"
#include "builder/BuildOutcome.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct CliOption;
class CommandArguments;
class ExactCheck;
class QTextStream;

// The settings of the builds as a command is given them: a profile of a target list, then the
// options, which change what the profile says. All are checked before anything starts.
class OverrideSetup
{
public:
    // The options of the settings; `building` adds --keep-temp.
    static QList<CliOption> options(bool building);
    // The settings the arguments ask for (with `building`, --keep-temp too); nothing when one
    // cannot be used (told on `err`).
    static std::optional<OverrideSetup> parse(const CommandArguments& arguments, QTextStream& err,
                                              const QString& command, bool building);

    const BuildOverrides& overrides() const { return m_overrides; }
    bool keepTemp() const { return m_keepTemp; }
    // Makes the output folder when there is one; false when it cannot be made (told on `err`).
    bool makeOutDir(QTextStream& err, const QString& command) const;
    // The settings enter what the exact check compares.
    void addTo(ExactCheck* exact) const;
    // A build's settings as --json gives them: each key the copy changed and each compiler
    // switch, with its value before and after.
    QJsonObject json(const BuildOutcome& outcome) const;

private:
    BuildOverrides m_overrides;
    bool m_keepTemp = false;
};
