/*
 * Times a batch with one clock and estimates the rest from the mean length of the builds that
 * ended.
 */
#include "builder/BatchClock.h"

#include <algorithm>

void BatchClock::start(int total)
{
    m_total = total;
    m_number = 0;
    m_endedAtMs = 0;
    m_timer.start();
}

void BatchClock::buildStarting(int number)
{
    m_number = number;
    m_endedAtMs = elapsedMs();
}

qint64 BatchClock::remainingMs(qint64 elapsedMs, qint64 endedAtMs, int number, int total)
{
    const int ended = number - 1;
    if (ended <= 0 || total < number)
        return -1;
    // Each build left takes the mean of those that ended; the running one has had some of it.
    const qint64 each = endedAtMs / ended;
    // A build that overruns the mean counts as one mean at most, so the estimate stops falling at
    // the builds after it. With number 3 of 5, endedAtMs 60000 and elapsedMs 70000: 30000 * 3 -
    // 10000 = 80000.
    const qint64 running = std::min(elapsedMs - endedAtMs, each);
    return each * (total - ended) - running;
}

QString BatchClock::duration(qint64 ms)
{
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(two(seconds / 60 % 60))
            .arg(two(seconds % 60));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(two(seconds % 60));
}
