// The main window driven without a display, for bench/run.sh.
//
//   window_bench open    LIST [--log FILE]  time opening the list (sl_AbreLista, call to return)
//   window_bench refresh LIST [--log FILE]  open the list untimed, then time a refresh
//   window_bench build   LIST [--log FILE]  open the list untimed, then time Build All
//   window_bench memory  LIST [--log FILE]  open the list, then report the peak resident memory
//
// Run with QT_QPA_PLATFORM=offscreen. Builds use the compiler MARELDO_VB6 names (the stand-in).
// Every dialog answers at once and the result window is never shown. Prints one line of
// "key value" pairs on standard output (cpu_ms: this process's own processor time, the compiler's
// not included; gap_ms: the longest the event loop went without a turn during the timed command,
// which a timer that fires at every turn measures; not for a build, timed without it):
//   mode open ms 812.4 cpu_ms 640.2 gap_ms 31.0 rows 2000 compilavel 300 nao_prec_compilar 1500
//   nao_verificado 200 ...
// Exit code 0 when the run went through, 2 on bad usage, 1 when the window showed an error.

#include "platform/OutputLog.h"
#include "projectlist/ProjectListModel.h"
#include "ui/AppStart.h"
#include "ui/frmMareldo.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Answers every dialog at once: messages are counted, questions answered No, changes not saved
// discarded, file dialogs cancelled, and the result window only noted.
class ImmediatePrompts : public Prompts
{
public:
    int messages = 0;
    int errors = 0;
    int results = 0;
    QString firstError;

    void message(const QString& text, Icon icon) override
    {
        ++messages;
        if (icon == Icon::Error) {
            if (errors++ == 0)
                firstError = text;
        }
    }
    Answer askYesNo(const QString&, Icon) override
    {
        ++messages;
        return Answer::No;
    }
    SaveChoice askToSave(const QString&) override
    {
        ++messages;
        return SaveChoice::Discard;
    }
    QString openFile(const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&) override { return {}; }
    void showResult(const QString&, const QString&) override { ++results; }
    void showAbout(const QString&) override {}
    void showLegend() override {}
    void showConfig() override {}
    void openAddress(const QString&) override {}
};

// The peak resident set in kilobytes: VmHWM, or getrusage's maximum where /proc has none.
long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The processor time this process has used, in milliseconds; children (the compiler) not included.
double ownCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

int usage()
{
    std::fprintf(stderr, "usage: window_bench open|refresh|build|memory LIST [--log FILE]\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    QString logPath;
    if (const qsizetype at = args.indexOf(QStringLiteral("--log")); at >= 0) {
        if (at + 1 >= args.size())
            return usage();
        logPath = args[at + 1];
        args.remove(at, 2);
    }
    if (args.size() != 2)
        return usage();
    const QString mode = args[0];
    const QString list = QDir::current().absoluteFilePath(args[1]);
    const QStringList modes = {QStringLiteral("open"), QStringLiteral("refresh"),
                               QStringLiteral("build"), QStringLiteral("memory")};
    if (!modes.contains(mode))
        return usage();

    // The window keeps its place in settings of its own, never the user's.
    const QTemporaryDir scratch;
    QSettings settings(scratch.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    ImmediatePrompts prompts;
    frmMareldo window(&settings);
    AppStart::initResources();
    window.setPrompts(&prompts);
    window.setOutputLog(logPath.isEmpty() ? OutputLog::standard() : OutputLog(logPath));
    window.Load(QString());
    window.show();
    QApplication::processEvents();

    QTextStream out(stdout);
    out << "mode " << mode;
    // Build All is timed as a user's window runs it: the gaps' timer keeps the loop from ever
    // sleeping, which takes the wake-up after each compiler off the time (0.59 s against 0.63 s
    // for 200 builds), and the gaps of a build are not among the bench's figures.
    const bool countTurns = mode != QLatin1String("build");
    const auto timed = [&out, countTurns](const std::function<void()>& command) {
        // A timer of no interval fires at every turn of the event loop.
        auto lastTurn = std::chrono::steady_clock::now();
        double gapMs = 0;
        QTimer turns;
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            gapMs = std::max(gapMs, msSince(lastTurn));
            lastTurn = std::chrono::steady_clock::now();
        });
        if (countTurns)
            turns.start();
        const double cpuStart = ownCpuMs();
        const auto start = std::chrono::steady_clock::now();
        lastTurn = start;
        command();
        const double ms = msSince(start);
        gapMs = std::max(gapMs, msSince(lastTurn)); // from the last turn to the command's end
        out << " ms " << QString::number(ms, 'f', 1) << " cpu_ms "
            << QString::number(ownCpuMs() - cpuStart, 'f', 1);
        if (countTurns)
            out << " gap_ms " << QString::number(gapMs, 'f', 1);
    };
    if (mode == QLatin1String("open")) {
        timed([&] { window.sl_AbreLista(list); });
    } else if (mode == QLatin1String("refresh")) {
        window.sl_AbreLista(list);
        QApplication::processEvents();
        timed([&] { window.sl_AtualizaLista(); });
    } else if (mode == QLatin1String("build")) {
        window.sl_AbreLista(list);
        QApplication::processEvents();
        timed([&] { window.sl_CompilaTudo(); });
    } else {
        window.sl_AbreLista(list);
        QApplication::processEvents(); // the rows are drawn at least once
        out << " peak_kb " << peakResidentKb();
    }

    // What the list shows, so that the caller can tell the run did the work it timed.
    const ProjectListModel& rows = *window.model();
    QMap<QString, int> byStatus;
    for (int i = 0; i < rows.count(); ++i)
        ++byStatus[rows.row(i).statusKey];
    out << " rows " << rows.count();
    for (auto it = byStatus.cbegin(); it != byStatus.cend(); ++it)
        out << ' ' << it.key() << ' ' << it.value();
    out << " messages " << prompts.messages << " errors " << prompts.errors << " results "
        << prompts.results << '\n';
    out.flush();
    if (prompts.errors > 0) {
        QTextStream(stderr) << "window_bench: the window showed an error: " << prompts.firstError
                            << '\n';
        return 1;
    }
    return 0;
}
