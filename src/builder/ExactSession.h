#pragma once

#include "analysis/BuildState.h"
#include "analysis/ExactCheck.h"

#include <QList>
#include <QString>

class BuildOrder;
struct CompilerCommand;
struct ProjectRow;

// The exact check for one long command of the window: the state file held while this object
// lives (the command's length, never while the window is idle), its records read at the start
// and written back at the end when they changed. Nothing about the state file stops the command:
// what goes wrong is a line for the output log, and the times decide.
class ExactSession
{
public:
    ExactSession(const QString& statePath, const CompilerCommand& compiler);

    // How long the window waits for another run holding the state file before its times decide:
    // a long build of the command line must not freeze it.
    static constexpr int kWindowWaitMs = 2000;

    // Takes and reads the state file, waiting up to `waitMs` for another run that holds it (-1:
    // for as long as it does). Empty when it can be used; else the output log's line. Without the
    // lock there is no check: the analysis's own time rule decides.
    QString open(int waitMs);
    // The check while the state file is held; null before open() or when it could not be held.
    ExactCheck* check() { return m_held ? &m_check : nullptr; }
    // What the builds of the command are made with beyond the compiler.
    void addOverrides(const BuildOverrides& overrides) { m_check.addOverrides(overrides); }
    // Writes the records when they changed; the check ends. Empty when written (or nothing was to
    // be), else the output log's line.
    QString save();

    // Records the successful build of rows[row], against the compiled files of the rows it
    // references as they are now.
    static void recordBuild(ExactCheck& exact, const QList<ProjectRow>& rows,
                            const BuildOrder& graph, int row);

private:
    BuildState m_state;
    ExactCheck m_check;
    bool m_held = false;
};
