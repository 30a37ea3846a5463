#include "RunningCompilers.h"
#include "TestFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#ifndef Q_OS_WIN
#include <csignal>
#endif

// A command line build ended from outside (its output closed, Ctrl+C pressed twice) leaves
// nothing behind: no compiler running on, no lock beside the log, no scratch folder.
class Tst_interruptedrun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void closedOutput_data();
    void closedOutput();
    void secondInterrupt_data();
    void secondInterrupt();
};

namespace {

constexpr qint64 T = 1'700'000'000;

void writeProject(const TestFixture& fx, const QString& name, const QByteArray& source)
{
    fx.write(name + "/m.bas", source, T);
    fx.write(name + "/P.vbp",
             "Type=Exe\r\nModule=m; m.bas\r\nExeName32=\"" + name.toUtf8() + ".exe\"\r\n", T);
}

// The compilers still running on this fixture's projects.
int compilers(const TestFixture& fx)
{
    return runningCompilers(fx.root());
}

// A run's environment: the given compiler, and scratch folders made where the test looks.
QProcessEnvironment environment(const QString& compiler, const QString& scratch)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MARELDO_VB6", compiler);
    environment.insert("TMPDIR", scratch);
    return environment;
}

void verifyNothingLeft(const TestFixture& fx)
{
    QCOMPARE(compilers(fx), 0);
    QVERIFY(!QFile::exists(fx.path("saida.txt.lock")));
    // A compiler killed leaves its own scratch folder, as any program killed would: only the
    // run's are looked for.
    QStringList scratch =
        QDir(fx.path("scratch")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    scratch.removeIf([](const QString& name) { return name.startsWith("vb6-standin"); });
    QCOMPARE(scratch, QStringList());
}

// Each case runs with one compiler and with two.
void oneAndTwoCompilers()
{
    QTest::addColumn<int>("jobs");
    QTest::newRow("one compiler") << 1;
    QTest::newRow("two compilers") << 2;
}

} // namespace

void Tst_interruptedrun::initTestCase()
{
#ifdef Q_OS_WIN
    QSKIP("Windows ends a program's compilers through its job object");
#endif
}

void Tst_interruptedrun::closedOutput_data()
{
    oneAndTwoCompilers();
}

// `mareldo-cli build ... | true`: the reader is gone before the first row is written. The run
// ends as an interrupted one, by the signal its caller expects of a closed output.
void Tst_interruptedrun::closedOutput()
{
#ifndef Q_OS_WIN
    QFETCH(int, jobs);
    TestFixture fx;
    fx.mkdir("scratch");
    writeProject(fx, "A", "' STANDIN:SLEEP=300\r\n");
    writeProject(fx, "B", "' STANDIN:HANG\r\n");
    QProcess run;
    run.setProcessEnvironment(environment(VB6_STANDIN, fx.path("scratch")));
    // As a shell starts a pipeline, whatever this test inherited.
    run.setChildProcessModifier([] { ::signal(SIGPIPE, SIG_DFL); });
    run.start("bash", {"-c", R"("$0" "$@" | true; exit "${PIPESTATUS[0]}")", MARELDO_CLI, "build",
                       "--jobs", QString::number(jobs), "--log", fx.path("saida.txt"),
                       fx.path("A/P.vbp"), fx.path("B/P.vbp")});
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitCode(), 128 + SIGPIPE);
    QCOMPARE(QString::fromUtf8(run.readAllStandardError()),
             "mareldo-cli build: interrupted; the compilers it started were ended\n");
    verifyNothingLeft(fx);
#endif
}

void Tst_interruptedrun::secondInterrupt_data()
{
    oneAndTwoCompilers();
}

// Compilers that do not end when asked (a wrapper's programs under Wine): Ctrl+C, then Ctrl+C
// again while the first waits for them. The run ends at once, and they are killed first.
void Tst_interruptedrun::secondInterrupt()
{
#ifndef Q_OS_WIN
    QFETCH(int, jobs);
    TestFixture fx;
    fx.mkdir("scratch");
    writeProject(fx, "A", "x\r\n");
    writeProject(fx, "B", "x\r\n");
    const QString compiler =
        fx.write("compiler.sh", "#!/bin/bash\ntrap '' TERM\nexec -a \"$0 $*\" sleep 3600\n");
    QFile::setPermissions(compiler, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess run;
    run.setProcessEnvironment(environment(compiler, fx.path("scratch")));
    // As a terminal's foreground job has it (a background job ignores Ctrl+C).
    run.setChildProcessModifier([] { ::signal(SIGINT, SIG_DFL); });
    run.start(MARELDO_CLI, {"build", "--jobs", QString::number(jobs), "--log", fx.path("saida.txt"),
                            fx.path("A/P.vbp"), fx.path("B/P.vbp")});
    QVERIFY(run.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(compilers(fx), jobs, 60000);
    const auto pid = static_cast<pid_t>(run.processId());
    ::kill(pid, SIGINT);
    // Well within the grace the compilers are given; two signals sent together would be one.
    QTest::qWait(300);
    ::kill(pid, SIGINT);
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitStatus(), QProcess::CrashExit);
    QCOMPARE(run.exitCode(), SIGINT);
    // Killed: gone as soon as the system has reaped them.
    QTRY_COMPARE_WITH_TIMEOUT(compilers(fx), 0, 60000);
#endif
}

QTEST_MAIN(Tst_interruptedrun)
#include "tst_interruptedrun.moc"
