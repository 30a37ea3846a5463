#include "RunningCompilers.h"
#include "TestFixture.h"

#include <QProcess>
#include <QtTest>

#ifndef Q_OS_WIN
#include <csignal>
#endif

// The window ended by a signal while it builds (its terminal's Ctrl+C, the session ending it)
// ends its compilers and frees the output log before it ends by that signal.
class Tst_windowinterrupt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void signalDuringBuild_data();
    void signalDuringBuild();
};

void Tst_windowinterrupt::initTestCase()
{
#ifdef Q_OS_WIN
    QSKIP("Windows ends a program's compilers through its job object");
#endif
}

void Tst_windowinterrupt::signalDuringBuild_data()
{
    QTest::addColumn<int>("signal");
#ifndef Q_OS_WIN
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("Ctrl+C") << int(SIGINT);
#endif
}

void Tst_windowinterrupt::signalDuringBuild()
{
#ifndef Q_OS_WIN
    QFETCH(int, signal);
    TestFixture fx;
    constexpr qint64 T = 1'700'000'000;
    // Stale, so that opening the list writes nothing and no result window waits at the start.
    fx.write("P/P.vbp", "Type=Exe\r\nModule=m; m.bas\r\nExeName32=\"P.exe\"\r\n", T);
    fx.write("P/m.bas", "' STANDIN:HANG\r\n", T + 20);
    fx.write("P/P.exe", "MZ", T + 10);
    const QString list = fx.write("l.vbc", "[DadosProjetos]\r\nCount=1\r\n[Projetos]\r\nprj01=" +
                                               fx.path("P/P.vbp").toUtf8() + "\r\n");
    const auto compilers = [&fx] { return runningCompilers(fx.path("P")); };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MARELDO_VB6", VB6_STANDIN);
    environment.insert("MARELDO_OUTPUT_DIR", fx.root());
    // The window's saved place goes to the fixture, not to the user's settings.
    environment.insert("HOME", fx.root());
    environment.insert("XDG_CONFIG_HOME", fx.path("config"));
    QProcess window;
    window.setProcessEnvironment(environment);
    // As a terminal's foreground job has it (a background job ignores Ctrl+C).
    window.setChildProcessModifier([signal] { ::signal(signal, SIG_DFL); });
    window.start(WINDOW_BUILDING, {list});
    QVERIFY(window.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(compilers(), 1, 60000);
    QVERIFY(QFile::exists(fx.path("saida.txt.lock")));
    ::kill(static_cast<pid_t>(window.processId()), signal);
    QVERIFY(window.waitForFinished(20000));
    QCOMPARE(window.exitStatus(), QProcess::CrashExit);
    QCOMPARE(window.exitCode(), signal);
    QCOMPARE(compilers(), 0);
    QVERIFY(!QFile::exists(fx.path("saida.txt.lock")));
    // Closed as the user closes it: the place was saved.
    QVERIFY(QFile::exists(fx.path("config/Mareldo/Mareldo.conf")));
#endif
}

QTEST_MAIN(Tst_windowinterrupt)
#include "tst_windowinterrupt.moc"
