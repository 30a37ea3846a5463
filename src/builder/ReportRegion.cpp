#include "builder/ReportRegion.h"
#include "analysis/StatusKey.h"

#include "builder/BuildResultRule.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"
#include "platform/PathLookup.h"
#include "platform/TextCodec.h"

#include <QFile>

namespace {

const QString kSource = QStringLiteral("fl_LeResultado");
// What the rule compares, two characters after the name.
const QString kWord = QStringLiteral("succeeded");

// The length of the complete lines at the start of `bytes`: up to its last line end, unless that
// is a CR that an LF in the next chunk may follow.
qsizetype completeLines(const QByteArray& bytes)
{
    const qsizetype lf = bytes.lastIndexOf('\n');
    qsizetype cr = bytes.lastIndexOf('\r');
    if (cr == bytes.size() - 1)
        cr = bytes.lastIndexOf('\r', cr - 1);
    return std::max(lf, cr) + 1;
}

} // namespace

ReportRegion::ReportRegion(const OutputLog& log, qint64 start, const QString& nomeBinario)
    : m_compiledName(nomeBinario)
{
    const QString onDisk = PathLookup::locate(log.path());
    if (onDisk.isEmpty())
        throw MareldoError(ErrorNumber::FileNotFound, kSource, MareldoError::fileNotFoundText());
    QFile file(onDisk);
    if (!file.open(QIODevice::ReadOnly))
        throw MareldoError(ErrorNumber::PathFileAccess, kSource, file.errorString());
    // A log shorter than before was started anew: all of it is this build's.
    if (file.size() >= start)
        file.seek(start);
    QByteArray pending;
    bool first = true;
    bool any = false;
    while (!isDecided() || m_shown.size() < kShownCharacters) {
        const QByteArray chunk = file.read(kChunkBytes);
        if (file.error() != QFileDevice::NoError)
            throw MareldoError(ErrorNumber::PathFileAccess, kSource, file.errorString());
        const bool end = chunk.isEmpty();
        any = any || !end;
        pending += chunk;
        // A line longer than a chunk is taken in pieces rather than held whole.
        qsizetype cut =
            end || pending.size() > kChunkBytes ? pending.size() : completeLines(pending);
        for (const QByteArrayView line :
             TextCodec::splitLineViews(QByteArrayView(pending).first(cut))) {
            append(first ? TextCodec::decodeLine(line)
                         : QStringLiteral("\r\n") + TextCodec::decodeLine(line));
            first = false;
        }
        pending.remove(0, cut);
        if (end)
            break;
    }
    if (!any)
        throw MareldoError(ErrorNumber::InputPastEnd, kSource,
                           QStringLiteral("Input past end of file"));
    const bool unread = !file.atEnd() || !pending.isEmpty();
    if (unread || m_total > m_shown.size())
        m_shown += QStringLiteral("\r\n[... the report goes on; the rest is not shown]");
    m_result = nextWord() == kWord ? StatusKey::Ok : StatusKey::Erro;
}

void ReportRegion::append(const QString& text)
{
    if (m_shown.size() < kShownCharacters)
        m_shown += text.left(kShownCharacters - m_shown.size());
    const qsizetype headSize = m_compiledName.size() + 1 + kWord.size();
    if (m_head.size() < headSize)
        m_head += text.left(headSize - m_head.size());
    m_total += text.size();
    if (isDecided())
        return;
    m_window += text;
    if (m_foundAt < 0) {
        const qsizetype at = m_window.indexOf(m_compiledName, 0, Qt::CaseSensitive);
        if (at >= 0) {
            m_foundAt = m_windowStart + at;
        } else {
            // Only the end that may hold the start of the name is kept.
            const qsizetype keep = std::max<qsizetype>(m_compiledName.size() - 1, 0);
            m_windowStart += m_window.size() - std::min(keep, m_window.size());
            m_window = m_window.right(keep);
            return;
        }
    }
    // Nothing before the name is needed any more.
    m_window.remove(0, m_foundAt - m_windowStart);
    m_windowStart = m_foundAt;
}

bool ReportRegion::isDecided() const
{
    return m_foundAt >= 0 && m_window.size() >= m_compiledName.size() + 2 + kWord.size();
}

QString ReportRegion::nextWord() const
{
    // As 1-based positions the rule reads the word at the name's position + its length + 2; a
    // name that is not there counts as found at 0.
    if (m_foundAt >= 0)
        return m_window.mid(m_compiledName.size() + 2, kWord.size());
    return m_head.mid(m_compiledName.size() + 1, kWord.size());
}
