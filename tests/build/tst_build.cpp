#include "BatchBuild.h"
#include "BuildResultRule.h"
#include "CompilerCommand.h"
#include "MareldoError.h"
#include "ProjectBuild.h"
#include "ProjectListModel.h"
#include "RecordingBatchHost.h"
#include "ResultLog.h"
#include "TestFixture.h"

#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Passed to fx.write for both files of a project. Tests that rewrite a file later pass a greater
// value, T + 10 or T + 50, so the order between old and new contents is fixed and does not hang on
// the clock.
constexpr qint64 T = 1'700'000'000;

CompilerCommand standin()
{
    CompilerCommand command;
    command.program = QStringLiteral(VB6_STANDIN);
    command.commandText = QLatin1Char('"') + command.program + QLatin1Char('"');
    return command;
}

// A project with one module; `marker` goes into the module (STANDIN:FAIL and the like).
QString project(const TestFixture& fx, const QString& folder, const QString& exe,
                const QByteArray& marker = {})
{
    fx.write(folder + "/m.bas", "Attribute VB_Name = \"m\"\r\n" + marker + "\r\n", T);
    // The project file is called P.vbp in each folder, so status texts cannot tell rows apart;
    // only the folder and the exe name differ.
    return fx.write(folder + "/P.vbp", "Module=m; m.bas\r\nExeName32=\"" + exe.toUtf8() + "\"\r\n",
                    T);
}

// A batch over rows made from project paths, with the stand-in compiler.
struct Batch
{
    // Held by reference: the fixture must outlive the Batch, and two batches may share one fixture
    // and thus one log.
    TestFixture& fx;
    ProjectListModel rows;
    RecordingBatchHost host;
    ProjectBuild builder{standin(), fx.log()};
    // Takes references to the members above, which therefore have to be declared, and so
    // constructed, before it.
    BatchBuild batch{rows, host, builder, fx.log()};
    QStringList undecided;

    // Rows beyond the end of `checked` are ticked, so leaving the list out ticks them all, and
    // {false, false, true, false} ticks just the third.
    explicit Batch(TestFixture& fixture, const QStringList& paths, QList<bool> checked = {})
        : fx(fixture)
    {
        for (qsizetype i = 0; i < paths.size(); ++i)
            rows.sl_AdicionaItem(paths[i], "compilavel", checked.value(i, true), "exe", {});
        builder.setTimeLimit(10s);
        // The lambda keeps `this`, so a Batch has to stay where it was constructed; a copy would
        // go on reporting into the original.
        builder.setUndecidedReporter([this](const QString& d) { undecided.append(d); });
    }
    // Packs status and check box into one string for each row: "erro+" is a failed row that is
    // still ticked, "ok" a built one that is not.
    QStringList keys() const
    {
        QStringList k;
        for (int i = 0; i < rows.count(); ++i)
            k.append(rows.row(i).statusKey + (rows.row(i).checked ? "+" : ""));
        return k;
    }
};

} // namespace

class Tst_build : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with its _data slot by name and runs that slot once for each data row,
    // so the two names must change together.
    void visibleLines_data();
    void visibleLines();
    void logText();
    void missingLogPassesOut();
    void resultRule_data();
    void resultRule();
    void compilerCommand();
    void compilerUnderWine();
    void buildsWithTheStandin();
    void sameCompiledNameInOneLog();
    void pathsReachTheCompilerWhole();
    void compilerMissingOrSilent();
    void timeoutEndsTheCompiler();
    void buildAll();
    void buildAllStopsAtAFailure();
    void buildSelected();
    void buildSelectedTryAgain();
    void emptyListAndNothingChecked();
};

// The rule looks at the nine characters that start two places after the first occurrence of the
// name. In "App.exe' succeeded" those two places are the quote and the space. The comparison is
// case sensitive, and any mismatch gives "erro".
void Tst_build::resultRule_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("result");

    QTest::newRow("succeeded after two characters") << "Build of 'C:\\x\\App.exe' succeeded."
                                                    << "App.exe"
                                                    << "ok";
    QTest::newRow("capital S") << "Build of 'App.exe' Succeeded."
                               << "App.exe"
                               << "erro";
    QTest::newRow("failed") << "Build of 'App.exe' failed."
                            << "App.exe"
                            << "erro";
    // The first occurrence decides. Two places after it comes "ailed...", so the good line further
    // down is not looked at.
    QTest::newRow("only a later occurrence succeeded") << "App.exe failed\r\nApp.exe  succeeded"
                                                       << "App.exe"
                                                       << "erro";
    // A name not found counts as position 0, with characters numbered from 1. For the seven
    // characters of App.exe the comparison starts at 0 + 7 + 2 = 9, just behind the eight x's.
    QTest::newRow("name missing: compared at name length + 2") << QString(8, 'x') + "succeeded"
                                                               << "App.exe"
                                                               << "ok";
    QTest::newRow("name missing, nothing there") << "Build failed."
                                                 << "App.exe"
                                                 << "erro";
    // An empty name counts as found at position 1, not as missing, so the comparison starts at 1 +
    // 0 + 2 = 3.
    QTest::newRow("empty name: characters 3 to 11") << "xxsucceeded"
                                                    << ""
                                                    << "ok";
    // Only "succeed" is left after the two skipped places; a shortened word does not match.
    QTest::newRow("report ends early") << "App.exe' succeed"
                                       << "App.exe"
                                       << "erro";
    QTest::newRow("name at the very end") << "App.exe"
                                          << "App.exe"
                                          << "erro";
}

void Tst_build::resultRule()
{
    QFETCH(QString, report);
    QFETCH(QString, name);
    QFETCH(QString, result);
    QCOMPARE(BuildResultRule::fl_Decide(report, name), result);
}

// The command is worked out from the environment at each call, so three calls under different
// variables give three commands. MARELDO_VB6 takes precedence over the ProgramFiles path.
void Tst_build::compilerCommand()
{
    const QByteArray vb6 = qgetenv("MARELDO_VB6");
    const QByteArray files = qgetenv("ProgramFiles");
    qunsetenv("MARELDO_VB6");
    qunsetenv("ProgramFiles");
    const CompilerCommand bare = CompilerCommand::fl_ComandoCompilador();
    qputenv("ProgramFiles", "C:\\Program Files");
    const CompilerCommand windows = CompilerCommand::fl_ComandoCompilador();
    qputenv("MARELDO_VB6", "/opt/vb/vb6");
    const CompilerCommand overridden = CompilerCommand::fl_ComandoCompilador();
    // Put back before the first check, because a failing QCOMPARE leaves the function at once and
    // later tests would then run with the changed variables.
    qputenv("MARELDO_VB6", vb6);
    qputenv("ProgramFiles", files);

    QCOMPARE(bare.commandText, QString("\"\\Microsoft Visual Studio\\VB98\\vb6.exe\""));
    QCOMPARE(windows.commandText,
             QString("\"C:\\Program Files\\Microsoft Visual Studio\\VB98\\vb6.exe\""));
    QCOMPARE(overridden.program, QString("/opt/vb/vb6"));
    QCOMPARE(windows.buildCommandText("C:\\P\\a b.vbp", "C:\\M\\saida.txt"),
             QString("\"C:\\Program Files\\Microsoft Visual Studio\\VB98\\vb6.exe\" /make "
                     "\"C:\\P\\a b.vbp\" /out \"C:\\M\\saida.txt\""));
    // The arguments form a list with one entry for each value, so the quote inside a" b needs no
    // escaping. Only the text form above puts quotes around paths.
    QCOMPARE(windows.buildArguments("a\" b", "l"), (QStringList{"/make", "a\" b", "/out", "l"}));
}

void Tst_build::compilerUnderWine()
{
#ifdef Q_OS_WIN
    QSKIP("Windows starts vb6.exe itself: test_windows looks it up in the registry instead");
#endif
    // A prefix with VB6 installed (names in other letter case) and a `wine` on the PATH.
    TestFixture fx;
    fx.mkdir("prefix/dosdevices");
    fx.write("prefix/drive_c/program files (x86)/microsoft visual studio/vb98/vb6.exe", "MZ");
    // Wine finds its drives through these links: c: leads to drive_c, relative to the link's own
    // folder, and z: to the root of the file system.
    QVERIFY(QFile::link("../drive_c", fx.path("prefix/dosdevices/c:")));
    QVERIFY(QFile::link("/", fx.path("prefix/dosdevices/z:")));
    const QString wine = fx.write("bin/wine", "#!/bin/sh\n");
    // Without the execute permission the script would not count as a program when the PATH is
    // searched.
    QFile::setPermissions(wine, QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    const QByteArray oldPrefix = qgetenv("WINEPREFIX");
    const QByteArray oldVb6 = qgetenv("MARELDO_VB6");
    qunsetenv("MARELDO_VB6");
    qputenv("WINEPREFIX", fx.path("prefix").toUtf8());
    // The fixture's folder goes first, so its `wine` is found ahead of one installed on the
    // machine.
    qputenv("PATH", fx.path("bin").toUtf8() + ":" + oldPath);
    const CompilerCommand command = CompilerCommand::fl_ComandoCompilador();
    qputenv("MARELDO_VB6", "/opt/vb6");
    const CompilerCommand overridden = CompilerCommand::fl_ComandoCompilador();
    // The PATH now holds nothing but an empty folder, so no wine can be found although the prefix
    // is still set. The command then falls back to the Windows style path.
    qputenv("PATH", fx.mkdir("no-wine-here").toUtf8());
    qunsetenv("MARELDO_VB6");
    const CompilerCommand noWine = CompilerCommand::fl_ComandoCompilador();
    qputenv("PATH", oldPath);
    qputenv("MARELDO_VB6", oldVb6);
    // qputenv with a null value can leave an empty variable behind, which is not the same as an
    // unset one.
    if (oldVb6.isNull())
        qunsetenv("MARELDO_VB6");

    QCOMPARE(command.program, wine);
    QCOMPARE(command.leadingArgs,
             QStringList{fx.path(
                 "prefix/drive_c/program files (x86)/microsoft visual studio/vb98/vb6.exe")});
    QCOMPARE(command.commandText,
             QString("\"C:\\program files (x86)\\microsoft visual studio\\vb98\\vb6.exe\""));
    // Projects on C: and the log elsewhere go over as that prefix's Windows paths.
    const QString project = fx.write("prefix/drive_c/Fontes/Meu Projeto/App.vbp", "x");
    QStringList expected = command.leadingArgs;
    // The project lies under drive_c and becomes a C: path. The log lies outside it and is reached
    // through z:, so /tmp/f/log/saida.txt would become Z:\tmp\f\log\saida.txt.
    expected << "/make"
             << "C:\\Fontes\\Meu Projeto\\App.vbp"
             << "/out"
             << "Z:" + QString(fx.path("log/saida.txt")).replace('/', '\\');
    fx.mkdir("log");
    QCOMPARE(command.buildArguments(project, fx.path("log/saida.txt")), expected);
    QCOMPARE(command.openArguments(project).last(), QString("C:\\Fontes\\Meu Projeto\\App.vbp"));
    qputenv("WINEPREFIX", oldPrefix);
    if (oldPrefix.isNull())
        qunsetenv("WINEPREFIX");

    QCOMPARE(overridden.program, QString("/opt/vb6")); // MARELDO_VB6 still wins
    QVERIFY(!overridden.throughWine);
    QVERIFY(noWine.program.endsWith("\\Microsoft Visual Studio\\VB98\\vb6.exe"));
}

void Tst_build::buildsWithTheStandin()
{
    TestFixture fx;
    ProjectBuild build(standin(), fx.log());
    QCOMPARE(build.run(project(fx, "Good", "Good.exe")), QString("ok"));
    QVERIFY(QFile::exists(fx.path("Good/Good.exe")));
    QCOMPARE(build.run(project(fx, "Bad", "Bad.exe", "x = 1 ' STANDIN:FAIL")), QString("erro"));
    QVERIFY(build.lastReport().contains("Compile Error in File 'm.bas', Line 2 : Syntax error"));
    // Only the project file is written, so the module it names does not exist. The report has to
    // give that module's full path, not just m.bas.
    const QString missing = fx.write("Gone/P.vbp", "Module=m; m.bas\r\nExeName32=\"G.exe\"\r\n");
    QCOMPARE(build.run(missing), QString("erro"));
    QVERIFY(build.lastReport().contains("File not found: '" +
                                        QDir::toNativeSeparators(fx.path("Gone/m.bas")) + "'"));
    // The report of each build is appended; nothing is truncated.
    QCOMPARE(fx.log().lines().filter("Build of").size(), 3);
}

// Checks that a build is judged by its own part of the log. Searching from the top would find
// Same.dll followed by "succeeded" from the first project.
void Tst_build::sameCompiledNameInOneLog()
{
    // The second project fails; the first one's success, earlier in the same log, must not
    // make it "ok".
    TestFixture fx;
    Batch b(fx, {project(fx, "One", "Same.dll"), project(fx, "Two", "Same.dll", "STANDIN:FAIL")});
    b.batch.sl_CompilaTudo();
    QCOMPARE(b.keys(), (QStringList{"ok", "erro+"}));
    QCOMPARE(b.host.resultShown, 1);
}

void Tst_build::pathsReachTheCompilerWhole()
{
    TestFixture fx;
#ifdef Q_OS_WIN
    // No quotes in Windows names; what cmd.exe would act on instead.
    const QString folder = "a b & copy x pwned ^& %PATH% (c) ;d $(touch pwned) `touch pwned2`";
#else
    const QString folder = "a b \"c\" ;d &e $(touch pwned) `touch pwned2`";
#endif
    // The log path carries shell characters too, since it is handed to the compiler just like the
    // project path.
    ProjectBuild build(standin(), OutputLog(fx.path("log dir; $(x)/saida.txt")));
    fx.mkdir("log dir; $(x)");
    QCOMPARE(build.run(project(fx, folder, "App.exe")), QString("ok"));
    QVERIFY(QFile::exists(fx.path(folder + "/App.exe")));
    // If a shell had read the paths, the embedded commands would have left these files in the
    // working directory or in the fixture.
    QVERIFY(!QFile::exists("pwned") && !QFile::exists(fx.path("pwned")));
    QVERIFY(!QFile::exists("pwned2"));
}

// Separates two outcomes: a compiler that cannot be started throws out of run(), while one that
// runs but leaves no usable report gives an empty result and a call to the undecided reporter.
void Tst_build::compilerMissingOrSilent()
{
    TestFixture fx;
    const QString vbp = project(fx, "P", "P.exe");
    CompilerCommand missing;
    missing.program = fx.path("no/vb6.exe");
    ProjectBuild absent(missing, fx.log());
    try {
        absent.run(vbp);
        QFAIL("a missing compiler must fail the build");
    } catch (const MareldoError& error) {
        QCOMPARE(error.description(), QString("File not found"));
    }

    // A compiler that writes no report (and a project whose reading notes nothing): the
    // result is undecided and said once.
    fx.write("P/P.exe", "MZ", T + 10);
    CompilerCommand silent;
#ifdef Q_OS_WIN
    // Windows has no `true`: the stand-in, told to, writes nothing and ends well.
    silent = standin();
    const QByteArray wasSilent = qgetenv("STANDIN_SILENT");
    qputenv("STANDIN_SILENT", "1");
    const auto restore = qScopeGuard([&wasSilent] { qputenv("STANDIN_SILENT", wasSilent); });
#else
    silent.program = QStandardPaths::findExecutable("true");
#endif
    ProjectBuild quiet(silent, fx.log());
    QStringList told;
    quiet.setUndecidedReporter([&told](const QString& d) { told.append(d); });
    // QCOMPARE treats null and empty strings as equal, so this asserts "neither ok nor erro" and
    // not nullness.
    QCOMPARE(quiet.run(vbp), QString());
    QCOMPARE(told, QStringList{"File not found"});
    fx.write("empty.txt", "");
    ProjectBuild quietEmpty(silent, OutputLog(fx.path("empty.txt")));
    quietEmpty.setUndecidedReporter([&told](const QString& d) { told.append(d); });
    QCOMPARE(quietEmpty.run(vbp), QString());
    // A log that exists but is empty is told apart from a missing one by the message; the result
    // is empty in both cases.
    QCOMPARE(told.last(), QString("Input past end of file"));
}

void Tst_build::timeoutEndsTheCompiler()
{
    TestFixture fx;
    ProjectBuild build(standin(), fx.log());
    build.setTimeLimit(300ms);
    QElapsedTimer timer;
    timer.start();
    try {
        build.run(project(fx, "Hang", "Hang.exe", "STANDIN:HANG"));
        QFAIL("a hanging compiler must time out");
    } catch (const MareldoError& error) {
        QCOMPARE(error.number(), 99);
        // The source text names 15 minutes even though the limit here is 300 ms, so it does not
        // tell which limit was in force.
        QCOMPARE(error.source(), QString("sl_Espera, 15 min"));
        QCOMPARE(error.description(), QString("Timeout"));
    }
    QVERIFY(timer.elapsed() >= 300);
    // By the time the error reaches the caller, the hanging process has been ended, and the same
    // builder can be used for the next run.
    QVERIFY(!build.isRunning());
    // A quick compiler is not waited on to the limit.
    build.setTimeLimit(60s);
    timer.restart();
    QCOMPARE(build.run(project(fx, "Quick", "Q.exe")), QString("ok"));
    // Half the limit leaves ample room for a slow machine and still shows that run() returns when
    // the compiler ends.
    QVERIFY(timer.elapsed() < 30'000);
}

void Tst_build::buildAll()
{
    TestFixture fx;
    fx.log().append("from before");
    Batch b(fx,
            {project(fx, "A", "A.exe"), project(fx, "B", "B.exe", "STANDIN:FAIL"),
             project(fx, "C", "C.exe"), fx.path("Nowhere/X.vbp")},
            {false, false, true, false});
    b.batch.sl_CompilaTudo();
    // Every row is built, whatever its check box; the one failure does not stop the rest.
    QCOMPARE(b.keys().mid(0, 3), (QStringList{"ok", "erro+", "ok"}));
    QCOMPARE(b.host.resultShown, 1);
    // The name in the text is P.vbp for the projects that exist and empty for the one whose file
    // is missing.
    QCOMPARE(b.host.statusTexts, (QStringList{"Compiling 'P.vbp' ...", "Compiling 'P.vbp' ...",
                                              "Compiling 'P.vbp' ...", "Compiling '' ..."}));
    QCOMPARE(b.host.progressMaximum, 4);
    // The maximum is the number of rows, and the value goes back to 0 once the batch has run to
    // its end.
    QCOMPARE(b.host.progressValue, 0);
    QCOMPARE(b.host.locked, 1);
    QCOMPARE(b.host.unlocked, 1);
    // The batch starts with a fresh log, so lines from earlier runs cannot be mistaken for its
    // own.
    QVERIFY(!fx.log().lines().contains("from before"));

    // All ok: no result window, every row unchecked.
    Batch good(fx, {project(fx, "A", "A.exe"), project(fx, "C", "C.exe")});
    good.batch.sl_CompilaTudo();
    QCOMPARE(good.keys(), (QStringList{"ok", "ok"}));
    QCOMPARE(good.host.resultShown, 0);
}

// A compile error is a result and lets the batch go on; a timeout is an exception and ends it. The
// row being built keeps "compilando", rows after it stay untouched, and the host must still be
// unlocked.
void Tst_build::buildAllStopsAtAFailure()
{
    TestFixture fx;
    Batch b(fx, {project(fx, "A", "A.exe"), project(fx, "H", "H.exe", "STANDIN:HANG"),
                 project(fx, "C", "C.exe")});
    b.builder.setTimeLimit(3s); // long enough for A on a loaded machine
    b.batch.sl_CompilaTudo();
    QCOMPARE(b.host.failures, QStringList{"Timeout"});
    QCOMPARE(b.keys(), (QStringList{"ok", "compilando+", "compilavel+"}));
    QCOMPARE(b.host.resultShown, 0);
    // One row, A, was finished before the timeout. Unlike a batch that completes, this one does
    // not reset the value to 0.
    QCOMPARE(b.host.progressValue, 1); // kept where it was
    QCOMPARE(b.host.unlocked, 1);
}

void Tst_build::buildSelected()
{
    TestFixture fx;
    Batch b(fx,
            {project(fx, "A", "A.exe"), project(fx, "B", "B.exe", "STANDIN:FAIL"),
             project(fx, "C", "C.exe"), project(fx, "D", "D.exe")},
            {true, true, false, false});
    // Ticking a later row while the batch runs adds it.
    b.host.onStatus = [&b] { b.rows.setChecked(3, true); };
    b.batch.sl_CompilaSelecionados();
    QCOMPARE(b.keys(), (QStringList{"ok", "erro+", "compilavel", "ok"}));
    // Counted before the first build, so it stays 2 although three rows are built in the end.
    QCOMPARE(b.host.progressMaximum, 2);
    QCOMPARE(b.host.resultShown, 1);

    // Right after, Build Selected builds exactly the failed row.
    b.host.onStatus = nullptr;
    b.host.statusTexts.clear();
    // The new text drops the STANDIN:FAIL marker, so this build succeeds. B is still ticked from
    // its failure, which is what selects it.
    fx.write("B/m.bas", "fixed\r\n", T + 50);
    b.batch.sl_CompilaSelecionados();
    QCOMPARE(b.host.statusTexts.size(), 1);
    QCOMPARE(b.keys(), (QStringList{"ok", "ok", "compilavel", "ok"}));
}

void Tst_build::buildSelectedTryAgain()
{
    TestFixture fx;
    Batch b(fx, {project(fx, "H", "H.exe", "STANDIN:HANG"), project(fx, "C", "C.exe")});
    b.builder.setTimeLimit(3s);
    // Yes after mending the project: the same project is built again from the start.
    b.host.answers = {true};
    // Called while the question is open, so the module no longer holds the STANDIN:HANG marker
    // when the retry reads it. Without this the second attempt would time out as well.
    b.host.onQuestion = [&fx] { fx.write("H/m.bas", "mended\r\n", T + 50); };
    b.batch.sl_CompilaSelecionados();
    QCOMPARE(b.host.questions, QStringList{"Timeout\r\nTry Again"});
    QCOMPARE(b.keys(), (QStringList{"ok", "ok"}));

    // No: the batch ends there.
    Batch no(fx, {project(fx, "H2", "H.exe", "STANDIN:HANG"), project(fx, "C2", "C.exe")});
    // A short limit will do, since no build in this batch has to finish. No answer is queued
    // either, and the host's reply then counts as No.
    no.builder.setTimeLimit(300ms);
    no.batch.sl_CompilaSelecionados();
    QCOMPARE(no.host.questions.size(), 1);
    QCOMPARE(no.keys(), (QStringList{"compilando+", "compilavel+"}));
    QCOMPARE(no.host.unlocked, 1);
}

// An empty list returns before anything is touched: no lock, and the old log survives. Rows
// without a tick still go through lock, log removal and unlock, but no progress range is set.
void Tst_build::emptyListAndNothingChecked()
{
    TestFixture fx;
    fx.log().append("stays");
    Batch empty(fx, {});
    empty.batch.sl_CompilaTudo();
    empty.batch.sl_CompilaSelecionados();
    QCOMPARE(empty.host.locked, 0);
    // Has to be checked before the second batch, which shares this log and removes it.
    QVERIFY(fx.log().exists());

    Batch none(fx, {project(fx, "A", "A.exe")}, {false});
    none.batch.sl_CompilaSelecionados();
    QCOMPARE(none.host.locked, 1);
    QCOMPARE(none.host.unlocked, 1);
    QVERIFY(!fx.log().exists());
    QCOMPARE(none.host.progressMaximum, -1);
    QCOMPARE(none.keys(), QStringList{"compilavel"});
}

// A line is dropped when it is empty or equal to the line directly before it in the input. In A,
// A, "", A the last A is shown again, because its neighbour is the empty line and not the A shown
// earlier.
void Tst_build::visibleLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("repeats and empty lines")
        << QStringList{"A", "A", "", "A", "B", "B"} << QStringList{"A", "A", "B"};
    QTest::newRow("only empty lines") << QStringList{"", "", ""} << QStringList{};
    // Letter case and trailing spaces count: "a", "A" and "A " are three different lines, and only
    // the second "A " is a repeat.
    QTest::newRow("exact comparison")
        << QStringList{"a", "A", "A ", "A "} << QStringList{"a", "A", "A "};
    QTest::newRow("nothing") << QStringList{} << QStringList{};
}

void Tst_build::visibleLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, shown);
    QCOMPARE(ResultLog::fl_LinhasVisiveis(lines), shown);
}

void Tst_build::logText()
{
    // Lines end at CR, CRLF or LF; every line shown ends with CRLF, the last one too.
    TestFixture fx;
    // The lone CR between the two Erro lines must split them, or they would not be seen as a
    // repeat. Byte E3 is ã in Latin-1 and would not be valid UTF-8 here.
    const QString log =
        fx.write("saida.txt", "Build of 'A' succeeded.\r\n\r\nErro\rErro\nS\xE3o\r\n");
    QCOMPARE(ResultLog::fl_TextoDoLog(log), QString("Build of 'A' succeeded.\r\nErro\r\nSão\r\n"));
}

// Reading the log for display throws when the file is missing, whereas ProjectBuild::run turns the
// same condition into an undecided result.
void Tst_build::missingLogPassesOut()
{
    TestFixture fx;
    QVERIFY_THROWS_EXCEPTION(MareldoError, ResultLog::fl_TextoDoLog(fx.path("saida.txt")));
}

// A core application is enough, so the tests need no display. The class sits in a .cpp file, which
// is why its moc output is included below.
QTEST_GUILESS_MAIN(Tst_build)
#include "tst_build.moc"
