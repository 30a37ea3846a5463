#include "ui/LogPane.h"

#include "platform/TextCodec.h"
#include "ui/LocalizedTexts.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace {

constexpr qsizetype kTailBytes = 256;

} // namespace

LogPane::LogPane(QWidget* parent) : QDockWidget(parent), m_lines(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("logPane"));
    m_lines->setObjectName(QStringLiteral("logLines"));
    m_lines->setReadOnly(true);
    m_lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    setWidget(m_lines);
    setFeatures(QDockWidget::DockWidgetClosable);
    setAllowedAreas(Qt::BottomDockWidgetArea);
    // A batch runs its compilers inside the window's own event loop, so this keeps up with it.
    m_poll.setInterval(200);
    connect(&m_poll, &QTimer::timeout, this, &LogPane::readNewLines);
}

void LogPane::follow(const QString& logPath)
{
    m_path = logPath;
    m_readBytes = 0;
    m_tail.clear();
    m_partial.clear();
    m_lines->clear();
    // A hidden pane holds nothing: the log of a long list's last session is thousands of lines.
    // Shown, it reads the log from its start.
    if (isVisible())
        readNewLines();
}

void LogPane::readNewLines()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (m_readBytes > 0)
            follow(m_path); // removed for a new batch
        return;
    }
    // A log begun anew or written over where it was read is read again from its start.
    const qint64 tailStart = m_readBytes - m_tail.size();
    if (file.size() < m_readBytes || !file.seek(tailStart) || file.read(m_tail.size()) != m_tail) {
        file.close();
        follow(m_path);
        return;
    }
    const QByteArray more = file.readAll();
    m_readBytes += more.size();
    m_tail = (m_tail + more).right(kTailBytes);
    m_partial += more;
    const qsizetype end = m_partial.lastIndexOf('\n');
    if (end < 0)
        return;
    // Each line as every reader of the log decodes it: UTF-8 when it is, else the ANSI code
    // page the compiler and this program write.
    const QByteArray complete = m_partial.left(end);
    m_partial.remove(0, end + 1);
    for (const QByteArray& line : TextCodec::splitLines(complete)) {
        if (!line.isEmpty())
            m_lines->appendPlainText(TextCodec::decodeLine(line));
    }
    // A long line must not leave the pane scrolled away from the lines' beginnings.
    m_lines->horizontalScrollBar()->setValue(0);
}

void LogPane::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    setWindowTitle(LocalizedTexts::text(LocalizedTexts::LogPane).remove(QLatin1Char('&')));
    readNewLines();
    m_poll.start();
}

void LogPane::hideEvent(QHideEvent* event)
{
    m_poll.stop();
    QDockWidget::hideEvent(event);
}
