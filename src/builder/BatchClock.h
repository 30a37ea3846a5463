#pragma once

#include <QElapsedTimer>
#include <QString>

// How long a batch has run and how long its rest may take, judged by the builds that ended.
class BatchClock
{
public:
    void start(int total);
    // The build `number` (from 1) begins: those before it have ended.
    void buildStarting(int number);

    int number() const { return m_number; }
    int total() const { return m_total; }
    qint64 elapsedMs() const { return m_timer.isValid() ? m_timer.elapsed() : 0; }
    // -1 until a build has ended.
    qint64 remainingMs() const { return remainingMs(elapsedMs(), m_endedAtMs, m_number, m_total); }
    // The builds before `number` ended `endedAtMs` after the start; the one running began then.
    static qint64 remainingMs(qint64 elapsedMs, qint64 endedAtMs, int number, int total);
    // "m:ss", or "h:mm:ss" from an hour on.
    static QString duration(qint64 ms);

private:
    QElapsedTimer m_timer;
    int m_total = 0;
    int m_number = 0;
    qint64 m_endedAtMs = 0;
};
