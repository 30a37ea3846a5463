#pragma once

#include "platform/OutputLog.h"
#include "platform/OutputLogLock.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct CliTarget;
class QTextStream;

// The files a command line run writes: the output log, held for the whole run, and reports.
namespace CliOutputFiles {

// What the messages call the output log.
inline const QString kOutputLog = QStringLiteral("output log");

// A file the run writes: what it is (kOutputLog, "JUnit report") and its path as given.
struct WrittenFile
{
    QString what;
    QString path;
};

// The output log a run uses: the one given with --log, else the standard one.
OutputLog chosenLog(const QString& option);

// The line that says a file the run writes is a file it reads or another file it writes: a
// target, a project of a target (a list's or a group's), or the other written file. Empty when
// each is a file of its own. Paths meet as the program finds files: letter case aside, links
// followed, made absolute. A log deleted or a report written over a list or a project would
// destroy it.
QString sameFileProblem(const QList<WrittenFile>& written, const QList<CliTarget>& targets);
// The command's targets, read from its operands, when none of them is a file the run writes;
// nothing when they cannot be read or one is (the reason is told on `err`).
std::optional<QList<CliTarget>> targetsNotWritten(const QStringList& operands,
                                                  const QList<WrittenFile>& written,
                                                  QTextStream& err, const QString& command);

// Why a path given for the run to write cannot be used, or empty when it can: it must name a
// regular file or a new name in an existing folder, and it and its folder writable. A device, a
// pipe or a folder is refused, as writing there would destroy or block on something that is not
// ours.
QString writeProblem(const QString& path);

// The line that says a file of the run cannot be written: what it is, then the problem (which
// starts with the path).
QString cannotWriteText(const QString& what, const QString& problem);

// The output log of a run, held from before the analysis to the end of the builds.
class HeldLog
{
public:
    // The log once it can be used and this run holds it; waits, saying so on `err`, while
    // another run holds it, and says so when it takes over a lock left by a run that ended.
    // Nothing, with one line on `err`, when the log cannot be used or a lock left behind cannot
    // be removed.
    static std::unique_ptr<HeldLog> take(const OutputLog& log, QTextStream& err,
                                         const QString& command);

    const OutputLog& log() const { return m_log; }

private:
    explicit HeldLog(OutputLog log) : m_log(std::move(log)), m_lock(m_log) {}

    OutputLog m_log;
    OutputLogLock m_lock;
};

} // namespace CliOutputFiles
