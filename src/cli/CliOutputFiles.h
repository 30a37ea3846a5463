#pragma once

#include "platform/OutputLog.h"
#include "platform/OutputLogLock.h"

#include <QString>

#include <memory>

class QTextStream;

// The files a command line run writes: the output log, held for the whole run, and reports.
namespace CliOutputFiles {

// Why a path given for the run to write cannot be used, or empty when it can: it must name a
// regular file or a new name in an existing folder, and it and its folder writable. A device, a
// pipe or a folder is refused, as writing there would destroy or block on something that is not
// ours.
QString fl_ProblemaDeEscrita(const QString& path);

// The line that says a file of the run cannot be written: what it is, then the problem (which
// starts with the path).
QString fl_NaoGrava(const QString& what, const QString& problem);

// The output log of a run, held from before the analysis to the end of the builds.
class HeldLog
{
public:
    // The log (--log FILE, or the standard one) once it can be used and this run holds it;
    // waits, saying so on `err`, while another run holds it. Nothing, with one line on `err`,
    // when the log cannot be used.
    static std::unique_ptr<HeldLog> take(const QString& option, QTextStream& err,
                                         const QString& command);

    const OutputLog& log() const { return m_log; }

private:
    explicit HeldLog(OutputLog log) : m_log(std::move(log)), m_lock(m_log) {}

    OutputLog m_log;
    OutputLogLock m_lock;
};

} // namespace CliOutputFiles
