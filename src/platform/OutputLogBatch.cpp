#include "platform/OutputLogBatch.h"

#include "platform/OutputLog.h"
#include "platform/TextFile.h"

namespace {

thread_local OutputLogBatch* t_inForce = nullptr;

// Enough for the lines of a few thousand projects in one write.
constexpr qsizetype kBlockBytes = qsizetype{64} * 1024;

const QString kSource = QStringLiteral("OutputLog");

} // namespace

OutputLogBatch::OutputLogBatch(const OutputLog& log) : m_path(log.path())
{
    if (t_inForce)
        return;
    t_inForce = this;
    m_outer = true;
}

OutputLogBatch::~OutputLogBatch()
{
    if (!m_outer)
        return;
    try {
        flush();
    } catch (...) { // NOLINT(bugprone-empty-catch): see the declaration
    }
    t_inForce = nullptr;
}

void OutputLogBatch::finish()
{
    if (m_outer)
        flush();
}

void OutputLogBatch::flushInForce()
{
    if (t_inForce)
        t_inForce->flush();
}

bool OutputLogBatch::take(const QString& path, const QString& line)
{
    OutputLogBatch* batch = t_inForce;
    if (!batch || path != batch->m_path)
        return false;
    if (!batch->m_written) {
        TextFile::appendLine(path, line, kSource);
        batch->m_written = true;
        return true;
    }
    batch->m_pending += TextFile::encodedLine(line);
    if (batch->m_pending.size() >= kBlockBytes)
        batch->flush();
    return true;
}

void OutputLogBatch::flush()
{
    m_written = false;
    if (m_pending.isEmpty())
        return;
    // Kept when it fails, for the next flush to write or report again.
    TextFile::appendBytes(m_path, m_pending, kSource);
    m_pending.clear();
}
