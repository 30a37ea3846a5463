#pragma once

#include "builder/ExactSession.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct CliOption;
class CommandArguments;
class QTextStream;

// The exact check as a command runs it: the state file held for the whole run (a second run on
// it waits, as for the output log), its records read, and written back at the end when a build
// or a refreshed time changed them.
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

    // Takes and reads the state file; a state that cannot be used is told on `err` and its line
    // kept for the output log, and the times decide.
    ExactSetup(const QString& statePath, QTextStream& err, const QString& command);

    // The check; null when the state file could not be taken.
    ExactCheck* check() { return m_session.check(); }
    // The output log's line about a state file that could not be used; empty when it could.
    const QString& unusedLine() const { return m_unusedLine; }
    // Writes the records when they changed; false when they could not be (told on `err`).
    bool save(QTextStream& err, const QString& command);

private:
    ExactSession m_session;
    QString m_unusedLine;
};
