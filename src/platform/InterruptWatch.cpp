#include "platform/InterruptWatch.h"

#include "platform/ProcessJob.h"

#include <atomic>

#ifndef Q_OS_WIN
#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

std::atomic<int> g_received{0};

#ifndef Q_OS_WIN

// SIGPIPE: whoever reads the output (`| head`) has gone. Writing on cannot help, so the run
// ends as an interrupted one does rather than with its compilers, lock and scratch left behind.
constexpr std::array kSignals{SIGINT, SIGTERM, SIGHUP, SIGPIPE};
// The handler may only write to a pipe: the event loop reads the other end.
std::array<int, 2> g_pipe{-1, -1};
std::array<struct sigaction, kSignals.size()> g_previous{};

void onInterrupt(int signal)
{
    int expected = 0;
    if (!g_received.compare_exchange_strong(expected, signal)) {
        // Every later write to a closed output fails the same way: that is no second request.
        if (signal == SIGPIPE)
            return;
        // Asked twice: the program ends now, as it would have without the watch, but not
        // before the compilers, which would outlive it.
        ProcessJob::killAllNow();
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

#endif

} // namespace

#ifndef Q_OS_WIN

InterruptWatch::InterruptWatch(QObject* parent) : QObject(parent)
{
    if (::pipe(g_pipe.data()) != 0)
        return;
    for (const int end : g_pipe) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, O_NONBLOCK);
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        while (::read(g_pipe[0], &byte, 1) > 0) {
        }
        Q_EMIT interrupted();
    });
    struct sigaction action
    {
    };
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], nullptr, &g_previous[i]);
        // An interrupt the caller chose to ignore (nohup, a background job) stays ignored.
        if (g_previous[i].sa_handler != SIG_IGN)
            ::sigaction(kSignals[i], &action, nullptr);
    }
}

InterruptWatch::~InterruptWatch()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        // Once the output has gone, what is still written on the way out fails quietly: the
        // program ends by that signal when its caller asks (endIfInterrupted).
        if (kSignals[i] == SIGPIPE && g_received.load() == SIGPIPE)
            ::signal(SIGPIPE, SIG_IGN);
        else
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
    }
    delete m_notifier;
    for (int& end : g_pipe) {
        ::close(end);
        end = -1;
    }
}

void InterruptWatch::endIfInterrupted()
{
    const int signal = g_received.load();
    if (signal == 0)
        return;
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

#else

InterruptWatch::InterruptWatch(QObject* parent) : QObject(parent) {}

InterruptWatch::~InterruptWatch() = default;

void InterruptWatch::endIfInterrupted() {}

#endif

int InterruptWatch::received()
{
    return g_received.load();
}
