#pragma once

#include <QObject>

class QSocketNotifier;

// While one exists, an interrupt (Ctrl+C at a terminal, a build server cancelling its job with
// SIGTERM or SIGHUP, or the reader of the output gone: SIGPIPE) no longer ends the program at
// once: interrupted() is told from the event loop, so that the compilers it started can be ended
// first. A second interrupt kills the compilers and ends the program at once. One at a time per
// program.
//
// Windows has no such signals for the programs a console runs: there the job object of each
// build ends the compilers when the program ends, however it ends, and this watch tells nothing.
class InterruptWatch : public QObject
{
    Q_OBJECT

public:
    explicit InterruptWatch(QObject* parent = nullptr);
    ~InterruptWatch() override; // the default handling comes back
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // The interrupt received since the program started, 0 when none.
    static int received();
    // When an interrupt was received, ends the program by it, as its caller (a shell, a build
    // server) expects of an interrupted program; otherwise returns.
    static void endIfInterrupted();

Q_SIGNALS:
    void interrupted();

private:
    QSocketNotifier* m_notifier = nullptr;
};
