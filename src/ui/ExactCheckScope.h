#pragma once

#include <QString>

#include <memory>

class ExactCheck;
class ExactSession;
class MainWindowContext;

// The exact check for the analyses of one long command, when the user turned it on and the list
// has a file: the list's state file is taken and read when this is made, every analysis the
// window makes meanwhile uses it, and its records are written by finish() (or when this goes, at
// the latest), which lets the state file go. A state file that cannot be taken, read or written
// is a line in the output log; the times decide then. Never throws: a log that cannot be written
// is told by the command's own lines.
class ExactCheckScope
{
public:
    explicit ExactCheckScope(MainWindowContext& window);
    ~ExactCheckScope();
    ExactCheckScope(const ExactCheckScope&) = delete;
    ExactCheckScope& operator=(const ExactCheckScope&) = delete;

    // Null when the option is off, the list has no file, or the state file could not be taken.
    ExactCheck* check() const;
    // Before the result window shows the log: the line of a failed write is in it.
    void finish();

private:
    void tell(const QString& line) const;

    MainWindowContext& m_window;
    std::unique_ptr<ExactSession> m_session;
};
