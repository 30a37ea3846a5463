/*
 * Checks how a build started through a runner program reacts to the tab-separated lines the runner
 * prints: started, dialog, exit and error. On Unix each test writes a small shell script as the
 * runner, runs a ProjectBuild over a tiny project, then compares the result key, the outcome and
 * the log. The last two tests start no process and compare just the argument lists and the dialog
 * text.
 */
#include "analysis/StatusKey.h"
#include "builder/BuildErrors.h"
#include "builder/CompilerCommand.h"
#include "builder/DialogWatch.h"
#include "builder/ProjectBuild.h"
#include "RunningCompilers.h"
#include "TestFixture.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

#ifndef Q_OS_WIN
constexpr qint64 T = 1'700'000'000;
// The title and text of the dialog line the script prints. Its buttons and last field are not part
// of the message.
const QString kBlocked =
    QStringLiteral("Blocked by a dialog: Project1: Object library not registered");

QString project(const TestFixture& fx)
{
    fx.write("P/m.bas", "Attribute VB_Name = \"m\"\r\n", T);
    return fx.write("P/P.vbp", "Type=Exe\r\nModule=m; m.bas\r\nExeName32=\"P.exe\"\r\n", T);
}

// A shell script that plays mareldo-runner.exe: the protocol it speaks is all the build sees of
// it.
CompilerCommand fakeRunner(const TestFixture& fx, const QByteArray& body)
{
    // The body sees the runner's arguments as $1, $2 and so on, since the build starts the script
    // in the runner's place.
    const QString script = fx.write("runner.sh", "#!/bin/sh\n" + body);
    // The script is started as a program, so it needs the execute permission.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    CompilerCommand command;
    command.program = QStringLiteral("vb6.exe"); // never started: the runner starts it
    command.runner = script;
    // The compiler path handed to the runner after "--". A body that runs "$@" after shift 3
    // starts this one.
    command.runnerCompiler = QStringLiteral(VB6_STANDIN);
    return command;
}

#endif

} // namespace

class Tst_dialogWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void runnerTellsOfADialog_data();
    void runnerTellsOfADialog();
    void runnerPassesTheBuildThrough();
    void runnerCouldNotStartTheCompiler();
    void runnerUnderWineGetsWindowsPaths();
    void blockedTextSaysTitleAndText();
};

void Tst_dialogWatch::runnerTellsOfADialog_data()
{
    // The tail of the script, run once the dialog line is out. It can use $compiler, which the
    // first part has set.
    QTest::addColumn<QByteArray>("afterTheDialog");
    // As the real runner does: it ends the compiler and tells its end.
    QTest::newRow("runner ends the compiler")
        << QByteArray("kill $compiler\nprintf 'exit\\t1\\n'\nexit 1\n");
    // A runner that hangs after telling is ended too, helper programs and all.
    QTest::newRow("runner hangs") << QByteArray("wait\n");
}

void Tst_dialogWatch::runnerTellsOfADialog()
{
#ifdef Q_OS_WIN
    QSKIP("a shell script plays the runner; under Wine the real runner is tried");
#else
    QFETCH(QByteArray, afterTheDialog);
    TestFixture fx;
    const QString pidFile = fx.path("child.pid");
    // A background sleep plays the blocked compiler. Its process id goes to the file first, so it
    // is on disk before the build hears of the dialog and ends anything. The fields after "dialog"
    // are title, text, buttons joined by "|", and one more.
    ProjectBuild build(
        fakeRunner(fx, "sleep 1000 &\ncompiler=$!\necho $compiler > '" + pidFile.toUtf8() +
                           "'\nprintf 'started\\t42\\n'\n"
                           "printf 'dialog\\tProject1\\tObject library not registered\\tOK|"
                           "&Help\\t#32770\\n'\n" +
                           afterTheDialog),
        fx.log());
    build.setTimeLimit(60s);
    build.setDialogGrace(1s);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(build.run(project(fx)), QString(StatusKey::Erro));
    // Well before the limit: at most the runner's grace to end by itself.
    QVERIFY2(timer.elapsed() < 10'000, qPrintable(QString::number(timer.elapsed())));

    // The same sentence must reach the failure, the message, the single error, the log and the
    // report.
    const BuildOutcome outcome = build.lastOutcome();
    QCOMPARE(outcome.failure, kBlocked);
    QCOMPARE(outcome.message(), kBlocked);
    QCOMPARE(outcome.errors.size(), 1);
    QCOMPARE(outcome.errors[0].kind, BuildError::Kind::Dialog);
    QCOMPARE(outcome.errors[0].kindName(), QString("dialog"));
    QVERIFY(fx.log().lines().contains(kBlocked));
    QVERIFY(outcome.report.contains(kBlocked));

    QFile pid(pidFile);
    QVERIFY(pid.open(QIODevice::ReadOnly));
    const qint64 child = pid.readAll().trimmed().toLongLong();
    // toLongLong gives 0 for an empty or garbled file, which would make the check below
    // meaningless.
    QVERIFY(child > 0);
    // Polled for up to 5 s, because a killed process may still be listed for a moment after the
    // build has returned.
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(child), 5000);
    QVERIFY(!build.isRunning());

    // The next build of the same object starts clean.
    ProjectBuild next(fakeRunner(fx, "printf 'started\\t1\\n'\nshift 3\n\"$@\"\ncode=$?\n"
                                     "printf 'exit\\t%d\\n' $code\nexit $code\n"),
                      fx.log());
    QCOMPARE(next.run(project(fx)), QString(StatusKey::Ok));
    QVERIFY(next.lastOutcome().errors.isEmpty());
#endif
}

void Tst_dialogWatch::runnerPassesTheBuildThrough()
{
#ifdef Q_OS_WIN
    QSKIP("a shell script plays the runner; under Wine the real runner is tried");
#else
    // The runner is given the grace, then the compiler and its four arguments, each whole.
    TestFixture fx;
    const QString record = fx.path("args.txt");
    // The script writes one argument per line, then shift 3 drops "--grace", the seconds and "--",
    // leaving the compiler and its arguments. $? is saved at once, because the printf that follows
    // would overwrite it.
    ProjectBuild build(fakeRunner(fx, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                          record.toUtf8() +
                                          "'\nshift 3\n\"$@\"\ncode=$?\n"
                                          "printf 'exit\\t%d\\n' $code\nexit $code\n"),
                       fx.log());
    build.setTimeLimit(60s);
    // Passed on in seconds with three decimals, so 2500 ms becomes "2.500". The fraction shows
    // that milliseconds are not cut off.
    build.setDialogGrace(2500ms);
    const QString vbp = project(fx);
    QCOMPARE(build.run(vbp), QString(StatusKey::Ok));
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList arguments = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(arguments, (QStringList{"--grace", "2.500", "--", VB6_STANDIN, "/make", vbp, "/out",
                                     fx.log().path()}));
    QVERIFY(QFile::exists(fx.path("P/P.exe")));
#endif
}

void Tst_dialogWatch::runnerCouldNotStartTheCompiler()
{
#ifdef Q_OS_WIN
    QSKIP("a shell script plays the runner; under Wine the real runner is tried");
#else
    TestFixture fx;
    // Backslashes are escaped twice: four here are two in the script, and printf turns those into
    // one. No "started" line comes before the error.
    ProjectBuild build(fakeRunner(fx, "printf 'error\\tFile not found: C:\\\\VB98\\\\VB6.EXE\\n'\n"
                                      "exit 2\n"),
                       fx.log());
    build.setTimeLimit(60s);
    QCOMPARE(build.run(project(fx)), QString(StatusKey::Erro));
    const QString expected =
        QStringLiteral("The compiler could not be started: File not found: C:\\VB98\\VB6.EXE");
    QCOMPARE(build.lastOutcome().message(), expected);
    QVERIFY(fx.log().lines().contains(expected));
#endif
}

void Tst_dialogWatch::runnerUnderWineGetsWindowsPaths()
{
    // Under Wine the runner is started by wine, and names the compiler as Windows does.
    CompilerCommand command;
    command.program = QStringLiteral("/usr/bin/wine");
    // Wine gets the compiler by its Unix path when it starts it directly. The runner gets the
    // Windows path in runnerCompiler instead.
    command.leadingArgs = {QStringLiteral("/prefix/drive_c/VB98/VB6.EXE")};
    command.throughWine = true;
    command.runner = QStringLiteral("/usr/lib/mareldo/mareldo-runner.exe");
    command.runnerCompiler = QStringLiteral("C:\\VB98\\VB6.EXE");
    QCOMPARE(command.buildProgram(), QString("/usr/bin/wine"));
    const QStringList arguments =
        command.buildStartArguments("/nowhere/P.vbp", "/nowhere/s.txt", 5s);
    QCOMPARE(arguments.mid(0, 5), (QStringList{"/usr/lib/mareldo/mareldo-runner.exe", "--grace",
                                               "5.000", "--", "C:\\VB98\\VB6.EXE"}));
    // The compiler's own arguments are the same either way. The leading argument is left out of
    // the comparison because the runner and its options take its place.
    QCOMPARE(
        arguments.mid(5),
        command.buildArguments("/nowhere/P.vbp", "/nowhere/s.txt").mid(command.leadingArgs.size()));
    // Opening a project for work is never watched: it is the development environment's window.
    QCOMPARE(command.openArguments("/nowhere/P.vbp").first(), command.leadingArgs.first());

    // Without a runner a build starts the compiler itself.
    command.runner.clear();
    // An empty runner path means there is no runner, and the grace then appears nowhere in the
    // arguments.
    QCOMPARE(command.buildStartArguments("/nowhere/P.vbp", "/nowhere/s.txt", 5s),
             command.buildArguments("/nowhere/P.vbp", "/nowhere/s.txt"));
}

void Tst_dialogWatch::blockedTextSaysTitleAndText()
{
    // Empty texts are skipped and the others joined with one space, so three texts give
    // "Unexpected error; quitting". The button is left out.
    SeenDialog dialog;
    dialog.title = "Project1";
    dialog.texts = {"Unexpected error;", "", "quitting"};
    dialog.buttons = {"OK"};
    QCOMPARE(DialogWatch::blockedText(dialog),
             QString("Blocked by a dialog: Project1: Unexpected error; quitting"));
    // The result window marks it as it marks the compiler's own failures.
    QVERIFY(BuildErrors::isFailureLine(DialogWatch::blockedText(dialog)));
}

QTEST_GUILESS_MAIN(Tst_dialogWatch)
#include "tst_dialogwatch.moc"
