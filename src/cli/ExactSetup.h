#pragma once

#include "analysis/BuildState.h"
#include "analysis/ExactCheck.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct CliOption;
class CommandArguments;
class QTextStream;

// The exact check as a command runs it: the state file held for the whole run, its records
// read, and written back at the end when a build or a refreshed time changed them.
class ExactSetup
{
public:
    static const QString kStateFile; // what the state file is called in messages

    // The options every command with the exact check takes.
    static QList<CliOption> options();
    // The state file the arguments ask for: --state, else beside the first target. Nothing
    // without --exact; an empty path when --state came without it (told on `err`).
    static std::optional<QString> statePath(const CommandArguments& arguments, QTextStream& err,
                                            const QString& command);

    // Takes and reads the state file. Nothing when it cannot be taken (told on `err`).
    static std::unique_ptr<ExactSetup> open(const QString& statePath, QTextStream& err,
                                            const QString& command);

    ExactCheck& check() { return m_check; }
    // The output log's line about a state file that could not be used; empty when it could.
    const QString& unusedLine() const { return m_unusedLine; }
    // Writes the records when they changed; false when they could not be (told on `err`).
    bool save(QTextStream& err, const QString& command);

private:
    explicit ExactSetup(const QString& statePath);

    BuildState m_state;
    ExactCheck m_check;
    QString m_unusedLine;
};
