/*
 * Finds the window that holds a build up and reports it through blocked(), at most once per watch.
 * It learns of windows in one of two ways: a timer that looks at the job's processes, or lines
 * read from the runner's standard output. Both ways start with begin(), which ends the previous
 * watch and resets the shared state, and m_told keeps a second report back.
 */
#include "builder/DialogWatch.h"

#include "platform/ProcessJob.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include "platform/DialogScan.h"
#endif

DialogWatch::DialogWatch(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(kLookInterval);
    connect(&m_timer, &QTimer::timeout, this, &DialogWatch::look);
}

void DialogWatch::begin()
{
    // Comes before the resets, since stop() still reads the old runner's last lines and could
    // otherwise leave them in the new watch.
    stop();
    m_tracker.emplace(m_grace);
    m_pending.clear();
    m_runnerError.clear();
    m_told = false;
}

void DialogWatch::watchJob(const ProcessJob& job)
{
    begin();
    // Only the address is kept: the job must stay alive until stop() or the next watch.
    m_job = &job;
#ifdef Q_OS_WIN
    m_timer.start();
#endif
}

void DialogWatch::readRunner(QProcess& process)
{
    begin();
    m_runner = &process;
    connect(&process, &QProcess::readyReadStandardOutput, this, &DialogWatch::readLines);
}

// May itself emit blocked(), when the runner's last lines tell of a dialog not yet reported.
void DialogWatch::stop()
{
    m_timer.stop();
    if (m_runner) {
        // What the runner said last, before its end, still counts.
        readLines();
        disconnect(m_runner, nullptr, this, nullptr);
    }
    m_runner = nullptr;
    m_job = nullptr;
}

QString DialogWatch::blockedText(const SeenDialog& dialog)
{
    const QString title = QString::fromStdString(dialog.title);
    const QString text = QString::fromStdString(dialog.text());
    return QStringLiteral("Blocked by a dialog: %1: %2").arg(title, text);
}

void DialogWatch::look()
{
#ifdef Q_OS_WIN
    if (!m_job || !m_job->handle() || m_told)
        return;
    const std::vector<SeenDialog> windows =
        DialogScan::visibleWindows(DialogScan::jobProcessIds(m_job->handle()));
    if (const std::optional<SeenDialog> overdue =
            m_tracker->look(windows, DialogGrace::Clock::now())) {
        m_told = true;
        m_timer.stop();
        Q_EMIT blocked(*overdue);
    }
#endif
}

void DialogWatch::readLines()
{
    if (!m_runner)
        return;
    m_pending += m_runner->readAllStandardOutput();
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        QByteArray line = m_pending.left(end);
        // The line is taken out before it is handled: a slot of blocked() may call stop(), which
        // reads again and must not meet the same line twice. A piece without its line break waits
        // in m_pending for the rest.
        m_pending.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        takeLine(line.toStdString());
    }
}

void DialogWatch::takeLine(const std::string& line)
{
    const std::vector<std::string> fields = RunnerProtocol::split(line);
    if (fields.empty())
        return;
    if (fields[0] == "error" && fields.size() > 1) {
        m_runnerError = QString::fromStdString(fields[1]);
        return;
    }
    if (fields[0] != "dialog" || m_told)
        return;
    // The fields after "dialog" are title, text, button captions and window class; those missing
    // at the end leave their members empty.
    SeenDialog dialog;
    dialog.title = fields.size() > 1 ? fields[1] : std::string();
    if (fields.size() > 2 && !fields[2].empty())
        dialog.texts = {fields[2]};
    if (fields.size() > 3) {
        const std::string& captions = fields[3];
        // "OK|Cancel" has its bar at 2 and ends at 9, giving "OK", then "Cancel" from 3, and start
        // becomes 10, which ends the loop. Empty captions are dropped.
        for (std::size_t start = 0; start <= captions.size();) {
            const std::size_t bar = std::min(captions.find('|', start), captions.size());
            if (bar > start)
                dialog.buttons.push_back(captions.substr(start, bar - start));
            start = bar + 1;
        }
    }
    if (fields.size() > 4)
        dialog.windowClass = fields[4];
    m_told = true;
    Q_EMIT blocked(dialog);
}
