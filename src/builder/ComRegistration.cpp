/*
 * Runs the one command that registers or unregisters a compiled component and turns the way it
 * ended into a single sentence. commandFor() picks program and arguments from the file's
 * extension, and start() launches them and arms the time limit. The process's own end, the time
 * limit and cancel() then compete to report, and m_waiting lets just the first of them reach
 * finishWith(), which stores the reason and emits finished(). A launch that fails reports the same
 * way, but from the event loop. run() wraps all this in a local event loop for callers that want
 * the answer as a return value.
 */
#include "builder/ComRegistration.h"

#include "platform/MareldoError.h"
#include "platform/ProcessStart.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/WinePrefix.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The extension alone decides: an .exe is started with its own switch, and whatever else comes is
// handed to regsvr32.
bool isServerProgram(const QString& file)
{
    return WinPath::extension(file).compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0;
}

// On Windows the PATH is searched before System32 under SystemRoot. Elsewhere an empty result is
// what sends commandFor() on to Wine's regsvr32.
QString regsvr32Program()
{
    QString named = qEnvironmentVariable("MARELDO_REGSVR32");
    if (!named.isEmpty())
        return named;
#ifdef Q_OS_WIN
    QString found = QStandardPaths::findExecutable(QStringLiteral("regsvr32"));
    if (!found.isEmpty())
        return found;
    const QString root = qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\Windows"));
    return root + QStringLiteral("\\System32\\regsvr32.exe");
#else
    return {};
#endif
}

#ifndef Q_OS_WIN
// `wine` from the PATH; its bare name when there is none, for the failure to name.
QString wineProgram()
{
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    return wine.isEmpty() ? QStringLiteral("wine") : wine;
}

// The path as a program under Wine sees it.
QString underWine(const QString& file)
{
    const QString windows = WinePrefix::toWindowsPath(file);
    return windows.isEmpty() ? file : windows;
}
#endif

QString doneWord(ComRegistration::Action action)
{
    return action == ComRegistration::Action::Register ? QStringLiteral("registered")
                                                       : QStringLiteral("unregistered");
}

} // namespace

ComRegistration::ComRegistration(QObject* parent) : QObject(parent)
{
    // Nothing is read from it: regsvr32 /s shows nothing, and a server tells only its exit code.
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_timer.setSingleShot(true);
    // m_waiting is cleared before the process is ended, because waitForFinished() can raise
    // QProcess::finished on the spot; ended() then returns early and the time limit stays the one
    // reported cause.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!m_waiting)
            return;
        m_waiting = false;
        m_job.terminate(m_process);
        m_process.waitForFinished(5000);
        // The limit is told in seconds: 60000 ms reads "60 s", 1500 ms reads "1.5 s".
        finishWith(QStringLiteral("%1 did not end within %2 s")
                       .arg(m_shown, QString::number(static_cast<double>(m_limit.count()) / 1000.0,
                                                     'g', 10)));
    });
    connect(&m_process, &QProcess::finished, this, &ComRegistration::ended);
}

ComRegistration::~ComRegistration()
{
    // Disconnected first, so that the end of the process during the wait below does not reach
    // ended() and emit finished() from an object being destroyed.
    m_process.disconnect(this);
    if (isRunning()) {
        m_job.terminate(m_process);
        m_process.waitForFinished(5000);
    }
}

// The comparison is case-sensitive: "Auto" gives nothing, whereas isActiveXType() accepts its
// words in either case.
std::optional<ComRegistration::Policy> ComRegistration::policyNamed(const QString& name)
{
    if (name == QLatin1String("auto"))
        return Policy::Auto;
    if (name == QLatin1String("always"))
        return Policy::Always;
    if (name == QLatin1String("never"))
        return Policy::Never;
    return std::nullopt;
}

bool ComRegistration::isActiveXType(const QString& type)
{
    for (const char* activeX : {"OleDll", "OleExe", "Control"}) {
        if (type.compare(QLatin1String(activeX), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The first line that begins with exactly "Type=" wins, so "Type=OleDll" gives "OleDll"; a key in
// other case or after a blank is passed over. A MareldoError while reading ends here and gives the
// same empty answer as a file without the key.
QString ComRegistration::projectType(const QString& projectPath)
{
    QString text;
    try {
        text = TextCodec::decodeLines(
            TextFile::readAll(projectPath, QStringLiteral("ComRegistration")));
    } catch (const MareldoError&) {
        return {};
    }
    constexpr QLatin1StringView key("Type=");
    for (const QStringView line : QStringTokenizer(text, QLatin1Char('\n'))) {
        if (line.startsWith(key))
            return line.sliced(key.size()).trimmed().toString();
    }
    return {};
}

ComRegistration::Command ComRegistration::commandFor(const QString& file, Action action)
{
    const bool registering = action == Action::Register;
    Command command;
    if (isServerProgram(file)) {
        const QString server =
            registering ? QStringLiteral("/regserver") : QStringLiteral("/unregserver");
#ifdef Q_OS_WIN
        command.program = file;
        command.arguments = {server};
#else
        command.program = wineProgram();
        command.arguments = {underWine(file), server};
#endif
        command.shown = command.arguments.join(QLatin1Char(' '));
        return command;
    }
    // Unregistering puts /u in front, giving "/u /s FILE".
    QStringList switches{QStringLiteral("/s")};
    if (!registering)
        switches.prepend(QStringLiteral("/u"));
    command.program = regsvr32Program();
    if (!command.program.isEmpty()) {
        // The file's path goes in unconverted, since a regsvr32 found or named this way is started
        // directly and not through Wine.
        command.arguments = switches + QStringList{file};
        command.shown = QFileInfo(command.program).fileName() + QLatin1Char(' ') +
                        command.arguments.join(QLatin1Char(' '));
        return command;
    }
#ifndef Q_OS_WIN
    // Reached when no regsvr32 was named: Wine gets "regsvr32" as its first argument, and the file
    // in the prefix's Windows form.
    command.program = wineProgram();
    command.arguments =
        QStringList{QStringLiteral("regsvr32")} + switches + QStringList{underWine(file)};
    command.shown = QStringLiteral("wine ") + command.arguments.join(QLatin1Char(' '));
#endif
    return command;
}

// ended() asks this only after a regsvr32 run; an .exe server's exit codes are its own and are
// shown as bare numbers.
QString ComRegistration::exitCodeMeaning(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("done");
    case 1:
        return QStringLiteral("bad usage");
    case 2:
        return QStringLiteral("OLE could not start");
    case 3:
        return QStringLiteral("the file could not be loaded");
    case 4:
        return QStringLiteral("no registration entry point");
    case 5:
        return QStringLiteral("the registration failed");
    default:
        return QStringLiteral("an exit code regsvr32 does not give");
    }
}

void ComRegistration::start(const QString& file, Action action)
{
    // Action and shown command are stored before the launch, because the message of a failed
    // launch already needs both.
    m_action = action;
    const Command command = commandFor(file, action);
    m_shown = command.shown;
    m_regsvr32 = !isServerProgram(file);
    m_process.setProgram(command.program);
    ProcessStart::setArguments(m_process, command.arguments);
    if (!m_job.startHidden(m_process)) {
        const QString why = m_process.errorString();
        // Reported from the event loop and not at once: run() enters its loop only after start()
        // returns, and a quit() sent before exec() would be lost, leaving run() waiting forever.
        // The error text is copied now, so the later message does not depend on the process's
        // state.
        QTimer::singleShot(0, this, [this, why] {
            finishWith(QStringLiteral("%1 could not be started: %2").arg(m_shown, why));
        });
        return;
    }
    // Marks an end as still owed. Whichever of ended(), the time limit and cancel() comes first
    // clears it, and the others then do nothing.
    m_waiting = true;
    m_timer.start(m_limit);
}

// The connection has the local loop as its context, so it goes when this returns. Other events are
// handled during the wait, so a caller must expect its own slots to run before it has the answer.
QString ComRegistration::run(const QString& file, Action action)
{
    QEventLoop loop;
    QString failure;
    connect(this, &ComRegistration::finished, &loop, [&](const QString& why) {
        failure = why;
        loop.quit();
    });
    start(file, action);
    loop.exec();
    return failure;
}

// Does nothing unless a started command is still awaited. The flag is cleared before the process
// is ended, as for the time limit, and finished() has been emitted by the time this returns.
void ComRegistration::cancel()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    m_timer.stop();
    m_job.terminate(m_process);
    m_process.waitForFinished(5000);
    finishWith(QStringLiteral("%1 was ended").arg(m_shown));
}

void ComRegistration::ended(int exitCode, QProcess::ExitStatus status)
{
    if (!m_waiting)
        return;
    m_waiting = false;
    m_timer.stop();
    // The crash is tested before the code, because QProcess gives a meaningful exit code only
    // after a normal exit.
    if (status != QProcess::NormalExit)
        finishWith(QStringLiteral("%1 crashed").arg(m_shown));
    else if (exitCode == 0)
        finishWith(QString());
    else if (m_regsvr32)
        finishWith(QStringLiteral("%1 ended with exit code %2 (%3)")
                       .arg(m_shown)
                       .arg(exitCode)
                       .arg(exitCodeMeaning(exitCode)));
    else
        finishWith(QStringLiteral("%1 ended with exit code %2").arg(m_shown).arg(exitCode));
}

void ComRegistration::finishWith(const QString& failure)
{
    // Stored before the signal, so that a slot of finished() can already read lastReason(). That
    // holds the bare reason, while the signal carries it behind "Not registered: " or "Not
    // unregistered: ".
    m_reason = failure;
    // The command names the file.
    Q_EMIT finished(failure.isEmpty()
                        ? QString()
                        : QStringLiteral("Not %1: %2").arg(doneWord(m_action), failure));
}
