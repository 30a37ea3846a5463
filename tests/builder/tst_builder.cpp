#include "analysis/StatusKey.h"
#include "builder/BatchBuild.h"
#include "builder/BuildErrors.h"
#include "builder/BuildOutcome.h"
#include "builder/BuildResultRule.h"
#include "builder/CompilerCommand.h"
#include "builder/ParallelBuild.h"
#include "builder/ProjectBuild.h"
#include "builder/ReportRegion.h"
#include "builder/ResultLog.h"
#include "EnvironmentGuard.h"
#include "platform/MareldoError.h"
#include "platform/TextCodec.h"
#include "projectlist/ProjectListModel.h"
#include "RecordingBatchHost.h"
#include "RunningCompilers.h"
#include "TestFixture.h"

#include <QProcess>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

using namespace std::chrono_literals;

namespace {

// Passed to fx.write as the time of a project's sources. A compiled file that must count as later
// gets T + 10, and a source mended during a test gets T + 50.
constexpr qint64 T = 1'700'000'000;

// Fills the command by hand instead of calling CompilerCommand::configured(), so that neither
// MARELDO_VB6 nor a Wine prefix on the test machine can change which program runs.
CompilerCommand standin()
{
    CompilerCommand command;
    command.program = QStringLiteral(VB6_STANDIN);
    command.commandText = QLatin1Char('"') + command.program + QLatin1Char('"');
    return command;
}

// A compiler that writes no report and ends well, for as long as this lives.
struct SilentCompiler
{
    CompilerCommand command;
    // Declared as a member so that the setting lasts as long as the object. A test must create its
    // SilentCompiler before the run and keep it in scope until the run is over.
    EnvironmentGuard silentStandin{"STANDIN_SILENT"};

    SilentCompiler()
    {
#ifdef Q_OS_WIN
        // Windows has no `true`: the stand-in, told to, writes nothing and ends well.
        command = standin();
        silentStandin.set("1");
#else
        // The command does nothing and exits with code 0, so a run gets neither a report nor an
        // exit code to judge by.
        command.program = QStandardPaths::findExecutable("true");
#endif
    }
};

// A project with one module; `marker` goes into the module (STANDIN:FAIL and the like).
QString project(const TestFixture& fx, const QString& folder, const QString& exe,
                const QByteArray& marker = {})
{
    fx.write(folder + "/m.bas", "Attribute VB_Name = \"m\"\r\n" + marker + "\r\n", T);
    // The project file is P.vbp in whatever folder it stands, so status texts look alike for
    // different projects. The report names the build by the ExeName32 given here.
    return fx.write(folder + "/P.vbp",
                    "Type=Exe\r\nModule=m; m.bas\r\nExeName32=\"" + exe.toUtf8() + "\"\r\n", T);
}

// A batch over rows made from project paths, with the stand-in compiler.
struct Batch
{
    // Members are initialised in the order they are declared. The rows, the host and the builder
    // must stay above the batch, which is constructed from them.
    TestFixture& fx;
    ProjectListModel rows;
    RecordingBatchHost host;
    // This default gives way to the constructor's own initialiser, which passes the compiler the
    // test chose.
    ProjectBuild builder{standin(), fx.log()};
    // The batch works with the builder above and not with a copy: a time limit that a test sets on
    // the builder later, even in the middle of a run, takes effect in the batch.
    BatchBuild batch{rows, host, builder, fx.log()};
    QStringList undecided;

    // The check list may be shorter than the paths. A row without an entry is checked, so leaving
    // the list out checks the whole batch.
    explicit Batch(TestFixture& fixture, const QStringList& paths, QList<bool> checked = {},
                   const CompilerCommand& compiler = standin())
        : fx(fixture), builder(compiler, fixture.log())
    {
        for (qsizetype i = 0; i < paths.size(); ++i)
            rows.sl_AdicionaItem(
                ProjectRow::forPath(paths[i], "compilavel", checked.value(i, true), "exe", {}));
        builder.setTimeLimit(60s);
        builder.setUndecidedReporter([this](const QString& d) { undecided.append(d); });
    }
    // Puts a row's state in one short word: its status key, with "+" when the row is still
    // checked. A built row reads "ok", since success takes the check away, and a failed one reads
    // "erro+".
    QStringList keys() const
    {
        QStringList k;
        for (int i = 0; i < rows.count(); ++i)
            k.append(rows.row(i).statusKey + (rows.row(i).checked ? "+" : ""));
        return k;
    }
};

// A report as the compiler writes it: an empty line first, CRLF after each line.
QString compilerReport(const QStringList& lines)
{
    // An empty list still gives two line ends and not an empty string. A test that needs a report
    // with nothing in it must pass QString() itself.
    return "\r\n" + lines.join("\r\n") + "\r\n";
}

// What one finding of a report is expected to hold.
struct Finding
{
    // Each field has a default, so a row names just what it expects. A field left out is compared
    // as empty, apart from text, which falls back to the message. Designated initialisers must
    // follow the order of these declarations.
    QString kind = {};
    QString file = {};
    QString className = {};
    QString member = {};
    QString linkCode = {};
    QString message = {};
    QString text = {}; // what a person reads; empty: the message
};

} // namespace

// Qt Test keeps the values of a data table as QVariant, so a type of our own has to be declared
// before it can be a column. The macro must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Finding)

class Tst_build : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds the tests through these private slots and runs them in the order listed here.
    // A slot ending in _data fills a table first, and the slot of the same name without the ending
    // then runs once for each row.
    void visibleLines_data();
    void visibleLines();
    void logText();
    void missingLogPassesOut();
    void resultRule_data();
    void resultRule();
    void compilerCommand();
    void compilerUnderWine();
    void buildsWithTheStandin();
    void buildCountsTheRevision_data();
    void buildCountsTheRevision();
    void sameCompiledNameInOneLog();
    void pathsReachTheCompilerWhole();
    void compilerMissingOrSilent();
    void timeoutEndsTheCompiler();
    void reportRegionDecidesAsTheRule_data();
    void reportRegionDecidesAsTheRule();
    void hugeReportIsReadInABoundedWindow();
    void exitCodeAndLanguageDecideWithTheReport_data();
    void exitCodeAndLanguageDecideWithTheReport();
    void codeViewLinesMapToFileLines_data();
    void codeViewLinesMapToFileLines();
    void reportErrorsAreRead();
    void everyReportLineIsNamed_data();
    void everyReportLineIsNamed();
    void loadLogIsRead_data();
    void loadLogIsRead();
    void outcomeNamesWhatItEndedWith_data();
    void outcomeNamesWhatItEndedWith();
    void standinPlaysTheCompilersLines_data();
    void standinPlaysTheCompilersLines();
    void batchSummaryCountsWarnings();
    void timeoutEndsWhatTheCompilerStarted_data();
    void timeoutEndsWhatTheCompilerStarted();
    void buildAll();
    void buildAllStopsAtAFailure();
    void buildSelected();
    void buildSelectedTryAgain();
    void batchNamesWhatIsMissing_data();
    void batchNamesWhatIsMissing();
    void batchTellsAnUndecidedBuild_data();
    void batchTellsAnUndecidedBuild();
    void emptyListAndNothingChecked();
    void parallelJobsThatWaitForEachOther();
    void batchLeavesDependentsOfAFailureUnbuilt();
    void jobsWritingOneFileNeverRunAtOnce();
};

// The rule finds the first mention of the compiled name, skips two characters and compares the
// next nine with "succeeded". In "App.exe' succeeded." the two skipped are the closing quote and
// the space. The rows probe the edges of that position.
void Tst_build::resultRule_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("result");

    QTest::newRow("succeeded after two characters") << "Build of 'C:\\x\\App.exe' succeeded."
                                                    << "App.exe"
                                                    << "ok";
    // The comparison is exact in letter case, so the nine characters "Succeeded" do not count as a
    // success.
    QTest::newRow("capital S") << "Build of 'App.exe' Succeeded."
                               << "App.exe"
                               << "erro";
    QTest::newRow("failed") << "Build of 'App.exe' failed."
                            << "App.exe"
                            << "erro";
    // The search stops at the first App.exe, which is followed by "failed". The second mention has
    // the word in the right place, but it is not looked at.
    QTest::newRow("only a later occurrence succeeded") << "App.exe failed\r\nApp.exe  succeeded"
                                                       << "App.exe"
                                                       << "erro";
    // A name that is not found counts as position 0, where a name at the very start counts as 1.
    // The comparison then begins at character 0 + 7 + 2 = 9, just after the eight x, and finds the
    // word.
    QTest::newRow("name missing: compared at name length + 2") << QString(8, 'x') + "succeeded"
                                                               << "App.exe"
                                                               << "ok";
    QTest::newRow("name missing, nothing there") << "Build failed."
                                                 << "App.exe"
                                                 << "erro";
    // An empty name is found at position 1, so the comparison begins at character 1 + 0 + 2 = 3.
    // The two x are the characters skipped.
    QTest::newRow("empty name: characters 3 to 11") << "xxsucceeded"
                                                    << ""
                                                    << "ok";
    // After the name and the two skipped characters seven letters are left, "succeed". A shorter
    // rest is compared as it stands and does not match.
    QTest::newRow("report ends early") << "App.exe' succeed"
                                       << "App.exe"
                                       << "erro";
    // Nothing follows the name, so the start of the comparison lies beyond the end of the report.
    // That must give a failure and not an access out of range.
    QTest::newRow("name at the very end") << "App.exe"
                                          << "App.exe"
                                          << "erro";
}

void Tst_build::resultRule()
{
    QFETCH(QString, report);
    QFETCH(QString, name);
    QFETCH(QString, result);
    QCOMPARE(BuildResultRule::decide(report, name), result);
}

void Tst_build::compilerCommand()
{
    const EnvironmentGuard vb6("MARELDO_VB6");
    const EnvironmentGuard programFiles("ProgramFiles");
    // Both variables are cleared first, so that the settings of the machine running the test do
    // not decide the first result.
    vb6.unset();
    programFiles.unset();
    const CompilerCommand bare = CompilerCommand::configured();
    programFiles.set("C:\\Program Files");
    const CompilerCommand windows = CompilerCommand::configured();
    // ProgramFiles stays set here, which shows that MARELDO_VB6 wins over the folder derived from
    // it.
    vb6.set("/opt/vb/vb6");
    const CompilerCommand overridden = CompilerCommand::configured();

    // Without ProgramFiles the folder part is empty, and the path begins with the backslash that
    // would have followed it.
    QCOMPARE(bare.commandText, QString("\"\\Microsoft Visual Studio\\VB98\\vb6.exe\""));
    QCOMPARE(windows.commandText,
             QString("\"C:\\Program Files\\Microsoft Visual Studio\\VB98\\vb6.exe\""));
    QCOMPARE(overridden.program, QString("/opt/vb/vb6"));
    // The text form puts quotes around the program, the project and the log, because all three may
    // hold spaces.
    QCOMPARE(windows.buildCommandText("C:\\P\\a b.vbp", "C:\\M\\saida.txt"),
             QString("\"C:\\Program Files\\Microsoft Visual Studio\\VB98\\vb6.exe\" /make "
                     "\"C:\\P\\a b.vbp\" /out \"C:\\M\\saida.txt\""));
    // The argument list holds one item per argument, so a quote or a space inside a name stays as
    // it is. Quoting it here would make the quotes part of the name.
    QCOMPARE(windows.buildArguments("a\" b", "l"), (QStringList{"/make", "a\" b", "/out", "l"}));
}

void Tst_build::compilerUnderWine()
{
#ifdef Q_OS_WIN
    QSKIP("Windows starts vb6.exe itself: test_windows looks it up in the registry instead");
#endif
    // A prefix with VB6 installed (names in other letter case) and a `wine` on the PATH.
    TestFixture fx;
    // Wine keeps its drive letters as links in dosdevices. Here c: leads to drive_c and z: to the
    // root of the file system, so files outside drive_c also have a Windows path.
    fx.mkdir("prefix/dosdevices");
    // The folders and the program are in lower case, unlike the usual Windows spelling, so the
    // search must compare names without regard to letter case on a file system that does regard
    // it.
    fx.write("prefix/drive_c/program files (x86)/microsoft visual studio/vb98/vb6.exe", "MZ");
    QVERIFY(QFile::link("../drive_c", fx.path("prefix/dosdevices/c:")));
    QVERIFY(QFile::link("/", fx.path("prefix/dosdevices/z:")));
    const QString wine = fx.write("bin/wine", "#!/bin/sh\n");
    // A search along the PATH accepts executable files, so without this permission the script
    // would be passed over.
    QFile::setPermissions(wine, QFile::ReadOwner | QFile::ExeOwner);
    const EnvironmentGuard path("PATH");
    const EnvironmentGuard prefix("WINEPREFIX");
    const EnvironmentGuard vb6("MARELDO_VB6");
    vb6.unset();
    prefix.set(fx.path("prefix"));
    // The fixture's folder goes in front of the old PATH, so its wine is found before one
    // installed on the machine.
    path.set(fx.path("bin") + ":" + qEnvironmentVariable("PATH"));
    const CompilerCommand command = CompilerCommand::configured();
    vb6.set("/opt/vb6");
    const CompilerCommand overridden = CompilerCommand::configured();
    // A VB6.EXE chosen in the Configuration window runs under Wine too, unless MARELDO_VB6 wins.
    const QString chosenExe = fx.write("prefix/drive_c/Outro/VB6.EXE", "MZ");
    // Read while MARELDO_VB6 is still set, and compared below with the same choice read after it
    // is cleared.
    const CompilerCommand chosenButOverridden = CompilerCommand::configured(chosenExe);
    vb6.unset();
    const CompilerCommand chosen = CompilerCommand::configured(chosenExe);
    // The PATH is now one folder with no wine in it. The prefix still holds a vb6.exe, but with
    // nothing to start it the command falls back to the Windows path.
    path.set(fx.mkdir("no-wine-here"));
    vb6.unset();
    const CompilerCommand noWine = CompilerCommand::configured();

    QCOMPARE(command.program, wine);
    // Wine is the program that is started, so the real vb6.exe becomes its first argument, given
    // as a path of this file system.
    QCOMPARE(command.leadingArgs,
             QStringList{fx.path(
                 "prefix/drive_c/program files (x86)/microsoft visual studio/vb98/vb6.exe")});
    // The readable form shows the Windows path and leaves wine out. It keeps the letter case found
    // on the disk.
    QCOMPARE(command.commandText,
             QString("\"C:\\program files (x86)\\microsoft visual studio\\vb98\\vb6.exe\""));
    // Projects on C: and the log elsewhere go over as that prefix's Windows paths.
    const QString project = fx.write("prefix/drive_c/Fontes/Meu Projeto/App.vbp", "x");
    // Wine's own argument comes first and the compiler's follow. The project lies below drive_c
    // and becomes a C: path, while the log lies outside it and goes through the z: link, so /x/y
    // becomes Z:\x\y.
    QStringList expected = command.leadingArgs;
    expected << "/make"
             << "C:\\Fontes\\Meu Projeto\\App.vbp"
             << "/out"
             << "Z:" + QString(fx.path("log/saida.txt")).replace('/', '\\');
    fx.mkdir("log");
    QCOMPARE(command.buildArguments(project, fx.path("log/saida.txt")), expected);
    // Opening a project needs the same translation as building it, since the path is again read by
    // a Windows program.
    QCOMPARE(command.openArguments(project).last(), QString("C:\\Fontes\\Meu Projeto\\App.vbp"));

    QCOMPARE(chosen.program, wine);
    QCOMPARE(chosen.leadingArgs, QStringList{chosenExe});
    QVERIFY(chosen.throughWine);
    QCOMPARE(chosen.commandText, QString("\"C:\\Outro\\VB6.EXE\""));
    QCOMPARE(chosenButOverridden.program, QString("/opt/vb6"));
    QCOMPARE(overridden.program, QString("/opt/vb6")); // MARELDO_VB6 still wins
    // The program named in MARELDO_VB6 is started directly, even though a working prefix and a
    // wine are there.
    QVERIFY(!overridden.throughWine);
    QVERIFY(noWine.program.endsWith("\\Microsoft Visual Studio\\VB98\\vb6.exe"));
}

void Tst_build::buildsWithTheStandin()
{
    TestFixture fx;
    ProjectBuild build(standin(), fx.log());
    // One ProjectBuild object runs all the projects of this test into one log. Each result must
    // come from its own report and not from those written before.
    QCOMPARE(build.run(project(fx, "Good", "Good.exe")), QString("ok"));
    QVERIFY(QFile::exists(fx.path("Good/Good.exe")));
    QCOMPARE(build.run(project(fx, "Bad", "Bad.exe", "x = 1 ' STANDIN:FAIL")), QString("erro"));
    // As VB6 reports: an empty line first, the file's full path, the line of the code view
    // (the Attribute line is not shown), the build named by its ExeName32.
    QVERIFY(build.lastReport().startsWith(
        "\r\nCompile Error in File '" + QDir::toNativeSeparators(fx.path("Bad/m.bas")) +
        "', Line 0 : Syntax error\r\nBuild of 'Bad.exe' failed."));
    QCOMPARE(BuildErrors::firstErrorText(build.lastReport()),
             QDir::toNativeSeparators(fx.path("Bad/m.bas")) + ":2: Syntax error");

    // A form with its designer block: the report's line maps back to the file's.
    fx.write("Form/frmMain.frm", "VERSION 5.00\r\nBegin VB.Form frmMain\r\n   Caption = \"M\"\r\n"
                                 "   Begin VB.CommandButton cmd\r\n   End\r\nEnd\r\n"
                                 "Attribute VB_Name = \"frmMain\"\r\nOption Explicit\r\n"
                                 "Private Sub cmd_Click()\r\n  x = ' STANDIN:FAIL\r\nEnd Sub\r\n");
    const QString form =
        fx.write("Form/F.vbp", "Type=Exe\r\nForm=frmMain.frm\r\nExeName32=\"F.exe\"\r\n");
    QCOMPARE(build.run(form), QString("erro"));
    QVERIFY(build.lastReport().contains("', Line 2 : Syntax error"));
    QCOMPARE(BuildErrors::firstErrorText(build.lastReport()),
             QDir::toNativeSeparators(fx.path("Form/frmMain.frm")) + ":10: Syntax error");

    // Localized compilers report success in their own language.
    QCOMPARE(build.run(project(fx, "De", "De.exe", "' STANDIN:LANG=de")), QString("ok"));
    QVERIFY(build.lastReport().endsWith("'De.exe' wurde erfolgreich erstellt."));
    QCOMPARE(build.run(project(fx, "Es", "Es.exe", "' STANDIN:LANG=es")), QString("ok"));
    QCOMPARE(build.run(project(fx, "DeBad", "D.exe", "' STANDIN:LANG=de STANDIN:FAIL")),
             QString("erro"));
    QVERIFY(build.lastReport().contains("Kompilierungsfehler in Datei '"));
    // The project names m.bas but the module is not written, so the compiler itself has to report
    // it. The project file exists, and the run ends with a failure and not an exception.
    const QString missing =
        fx.write("Gone/P.vbp", "Type=Exe\r\nModule=m; m.bas\r\nExeName32=\"G.exe\"\r\n");
    QCOMPARE(build.run(missing), QString("erro"));
    QVERIFY(build.lastReport().contains("File not found: '" +
                                        QDir::toNativeSeparators(fx.path("Gone/m.bas")) + "'"));
    // The report of each build is appended; nothing is truncated. (The German ones end in
    // German.)
    QCOMPARE(fx.log().lines().filter("Build of").size(), 4);
    // Four projects end with an English line: Good, Bad, the form and Gone. Of the German builds
    // only De succeeded, so its sentence appears once.
    QCOMPARE(fx.log().lines().filter("erfolgreich erstellt").size(), 1);
}

// Gives the project file's exact bytes before, after one build and after two. A successful build
// raises RevisionVer by one if AutoIncrementVer is 1, and the rest of the file must stay as it
// was, byte for byte.
void Tst_build::buildCountsTheRevision_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("afterOne"); // the project file after one build
    QTest::addColumn<QByteArray>("afterTwo");
    QTest::addColumn<QString>("result");

    // A name in Windows-1252 (not UTF-8) and lines after the revision's: nothing else moves.
    const QByteArray head = "Type=Exe\r\nModule=m; m.bas\r\nExeName32=\"R.exe\"\r\n"
                            "Title=\"Fa\xE7"
                            "a\"\r\nMajorVer=1\r\n";
    // Begins with the line end that closes the revision line, so head, number and tail make a
    // whole file. The literal above is split after \xE7 because the a that follows would be read
    // as another digit of the hex escape.
    const QByteArray tail = "\r\nAutoIncrementVer=1\r\n\r\n[MS Transaction Server]\r\n"
                            "AutoRefresh=1\r\n";
    // From 9 to 10 the number takes one byte more. What follows has to move along and must not be
    // overwritten.
    QTest::newRow("CRLF, the number grows a digit")
        << head + "RevisionVer=9" + tail << head + "RevisionVer=10" + tail
        << head + "RevisionVer=11" + tail << "ok";
    // The revision line comes last and has no line end. The count must neither add one nor turn
    // the LF of the other lines into CRLF.
    const QByteArray lf = "Type=Exe\nModule=m; m.bas\nExeName32=\"R.exe\"\nAutoIncrementVer=1\n";
    QTest::newRow("LF, the last line without its end")
        << lf + "RevisionVer=0" << lf + "RevisionVer=1" << lf + "RevisionVer=2"
        << "ok";
    // A missing line counts as revision 0, so the first build writes 1. The last line here has no
    // end, so it gets one before the new line goes in, and the new line is closed with CRLF.
    QTest::newRow("no revision line: added at the end")
        << head + "AutoIncrementVer=1" << head + "AutoIncrementVer=1\r\nRevisionVer=1\r\n"
        << head + "AutoIncrementVer=1\r\nRevisionVer=2\r\n"
        << "ok";
    // With AutoIncrementVer=0 the file stays at 4 through two successful builds.
    const QByteArray notCounted = head + "RevisionVer=4\r\nAutoIncrementVer=0\r\n";
    QTest::newRow("AutoIncrementVer=0") << notCounted << notCounted << notCounted << "ok";
    // Counting is switched on here, so it is the failed build alone that keeps the number at 4.
    const QByteArray failing = head + "RevisionVer=4\r\nAutoIncrementVer=1\r\n";
    QTest::newRow("a failed build counts nothing") << failing << failing << failing << "erro";
}

void Tst_build::buildCountsTheRevision()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, afterOne);
    QFETCH(QByteArray, afterTwo);
    QFETCH(QString, result);
    TestFixture fx;
    const QByteArray code = result == "ok" ? "x = 1" : "x = ' STANDIN:FAIL";
    fx.write("R/m.bas", "Attribute VB_Name = \"m\"\r\n" + code + "\r\n", T);
    const QString vbp = fx.write("R/R.vbp", before, T);
    // Opened without text mode, so that line ends are compared as they are on disk. If the file
    // cannot be opened, the text returned matches no row and the comparison fails.
    const auto bytes = [&vbp] {
        QFile file(vbp);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    };
    ProjectBuild build(standin(), fx.log());
    QCOMPARE(build.run(vbp), result);
    QCOMPARE(bytes(), afterOne);
    // The second run uses the same object and must start from the number the first run wrote.
    // Counting from a value remembered earlier would give the same number twice.
    QCOMPARE(build.run(vbp), result);
    QCOMPARE(bytes(), afterTwo);
}

void Tst_build::sameCompiledNameInOneLog()
{
    // The second project fails; the first one's success, earlier in the same log, must not
    // make it "ok".
    TestFixture fx;
    // Both projects compile to Same.dll, so the log mentions that name twice. The rule takes the
    // first mention, which is why a build must read the log from the place where its own report
    // begins.
    Batch b(fx, {project(fx, "One", "Same.dll"), project(fx, "Two", "Same.dll", "STANDIN:FAIL")});
    b.batch.sl_CompilaTudo();
    QCOMPARE(b.keys(), (QStringList{"ok", "erro+"}));
    // One failure in the batch is enough to open the result window, and it opens once for the
    // whole batch.
    QCOMPARE(b.host.resultShown, 1);
}

void Tst_build::pathsReachTheCompilerWhole()
{
    TestFixture fx;
#ifdef Q_OS_WIN
    // No quotes in Windows names; what cmd.exe would act on instead.
    const QString folder = "a b & copy x pwned ^& %PATH% (c) ;d $(touch pwned) `touch pwned2`";
#else
    // Quotes, a semicolon, an ampersand and two forms of command substitution: a shell given this
    // name would split it or run touch. The path must reach the compiler as one unchanged
    // argument.
    const QString folder = "a b \"c\" ;d &e $(touch pwned) `touch pwned2`";
#endif
    // The log's folder has a difficult name too, because its path is the other argument taken from
    // outside. The folder has to exist before the run, since the report is written there.
    ProjectBuild build(standin(), OutputLog(fx.path("log dir; $(x)/saida.txt")));
    fx.mkdir("log dir; $(x)");
    QCOMPARE(build.run(project(fx, folder, "App.exe")), QString("ok"));
    QVERIFY(QFile::exists(fx.path(folder + "/App.exe")));
    // A command run out of the name would leave its file in the working directory, so the plain
    // relative names are checked as well as the fixture's folder.
    QVERIFY(!QFile::exists("pwned") && !QFile::exists(fx.path("pwned")));
    QVERIFY(!QFile::exists("pwned2"));
}

void Tst_build::compilerMissingOrSilent()
{
    TestFixture fx;
    const QString vbp = project(fx, "P", "P.exe");
    // The folder does not exist either, so the process cannot start.
    CompilerCommand missing;
    missing.program = fx.path("no/vb6.exe");
    ProjectBuild absent(missing, fx.log());
    // A compiler that cannot start is no build result, so the run throws instead of returning
    // "erro". A batch can then tell a missing compiler from a project that fails to compile.
    try {
        absent.run(vbp);
        QFAIL("a missing compiler must fail the build");
    } catch (const MareldoError& error) {
        QCOMPARE(error.description(), QString("File not found"));
    }

    // A compiler that writes no report (and a project whose reading notes nothing): the
    // result is undecided and said once.
    fx.write("P/P.exe", "MZ", T + 10);
    const SilentCompiler silent;
    ProjectBuild quiet(silent.command, fx.log());
    QStringList told;
    // The list is shared by both silent runs below: the first must leave one entry, the second
    // adds its own.
    quiet.setUndecidedReporter([&told](const QString& d) { told.append(d); });
    // An empty result means undecided and must not be taken for "erro". With an exit code of 0 and
    // no report, nothing speaks for success or for failure.
    QCOMPARE(quiet.run(vbp), QString());
    // No report was written and reading the project noted nothing, so the log does not exist. That
    // is the reason given.
    QCOMPARE(told, QStringList{"File not found"});
    // A log that exists but is empty gives another reason, the one for reading past the end. The
    // two cases can thus be told apart.
    fx.write("empty.txt", "");
    ProjectBuild quietEmpty(silent.command, OutputLog(fx.path("empty.txt")));
    quietEmpty.setUndecidedReporter([&told](const QString& d) { told.append(d); });
    QCOMPARE(quietEmpty.run(vbp), QString());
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
        // The source is a fixed text. It says 15 min although the limit in this test is 300 ms, so
        // it tells nothing about the limit in force.
        QCOMPARE(error.source(), QString("sl_Espera, 15 min"));
        QCOMPARE(error.description(), QString("Timeout"));
    }
    // The time-out may come late on a busy machine but must not come early.
    QVERIFY(timer.elapsed() >= 300);
    // The process has ended by the time the exception arrives, and the same object can build
    // again, as the next run shows.
    QVERIFY(!build.isRunning());
    // A quick compiler is not waited on to the limit.
    build.setTimeLimit(60s);
    timer.restart();
    QCOMPARE(build.run(project(fx, "Quick", "Q.exe")), QString("ok"));
    QVERIFY(timer.elapsed() < 30'000);
}

void Tst_build::timeoutEndsWhatTheCompilerStarted_data()
{
    QTest::addColumn<QByteArray>("trap");
    QTest::newRow("ends when asked") << QByteArray();
    // An empty trap makes the shell ignore TERM, and the programs it starts inherit that. Neither
    // the wrapper nor its sleep then ends on a polite request, so they have to be killed.
    QTest::newRow("ignores the request") << QByteArray("trap '' TERM\n");
}

void Tst_build::timeoutEndsWhatTheCompilerStarted()
{
#ifdef Q_OS_WIN
    QSKIP("a shell script plays the wrapper here; test_windows ends a job's helper program");
#else
    // A wrapper (as a script around VB6 under Wine is) starts the real compiler and waits. At
    // the time-out both end, even when they ignore the polite request.
    QFETCH(QByteArray, trap);
    TestFixture fx;
    // The wrapper writes the process id of its background sleep here. It is the one way for the
    // test to know which process must be gone afterwards.
    const QString pidFile = fx.path("child.pid");
    const QString script =
        fx.write("wrapper.sh", "#!/bin/sh\n" + trap + "sleep 1000 &\necho $! > '" +
                                   pidFile.toUtf8() + "'\nwait\nwait\n");
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    CompilerCommand wrapper;
    wrapper.program = script;
    ProjectBuild build(wrapper, fx.log());
    // Long enough for the script to start its child and write the process id, which the checks
    // below need.
    build.setTimeLimit(500ms);
    QVERIFY_THROWS_EXCEPTION(MareldoError, build.run(project(fx, "P", "P.exe")));
    QFile pid(pidFile);
    QVERIFY(pid.open(QIODevice::ReadOnly));
    const qint64 child = pid.readAll().trimmed().toLongLong();
    // Guards the check that follows: an empty or unreadable file would give 0, which is no process
    // to ask about.
    QVERIFY(child > 0);
    // The child is not the test's own process, and its end may become visible a little after the
    // run returns. It is therefore polled for up to 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(child), 5000);
    QVERIFY(!build.isRunning());
#endif
}

// The same rule as in resultRule, but read from a log file that may hold earlier builds and is
// read in pieces. The rows give cases where the offset or the border between two pieces could
// change the answer.
void Tst_build::reportRegionDecidesAsTheRule_data()
{
    QTest::addColumn<QByteArray>("before"); // what the log held when the build began
    QTest::addColumn<QByteArray>("region");
    QTest::addColumn<QString>("name");
    const QByteArray ok = "\r\nBuild of 'P.exe' succeeded.\r\n";
    QTest::newRow("success") << QByteArray() << ok << "P.exe";
    // The log holds a success for the same name before the region. Reading from the start of the
    // file would give "ok", while the region alone says "erro".
    QTest::newRow("an earlier build's success does not count")
        << ok << QByteArray("Build of 'P.exe' failed.\r\n") << "P.exe";
    QTest::newRow("first mention decides")
        << QByteArray() << QByteArray("'P.exe' failed\r\n'P.exe' succeeded\r\n") << "P.exe";
    QTest::newRow("name not there") << QByteArray() << QByteArray("xxxxxxxsucceeded") << "P.exe";
    QTest::newRow("empty name") << QByteArray() << QByteArray("12succeeded") << "";
    // Line ends are first made CRLF. After P.exe come two of them, four characters, so the word
    // stands two places too far and the result is "erro". On the raw bytes the two LFs would have
    // passed as the two characters to skip.
    QTest::newRow("bare LF and lone CR")
        << QByteArray() << QByteArray("a\rP.exe\n\nsucceeded") << "P.exe";
    // Around the reading window: the name and the word across a chunk's end.
    const qsizetype chunk = ReportRegion::kChunkBytes;
    // The shift places the CRLF before the last line relative to the chunk's end. With -9 it
    // begins nine bytes before the end, with -1 its CR is the last byte of one chunk and its LF
    // the first of the next, and with 0 it opens the next chunk.
    for (qsizetype shift : {-9, -4, -1, 0, 3}) {
        QByteArray filler(chunk + shift, 'x');
        // One line end near the start, so that a short line is followed by one almost a chunk
        // long.
        filler[10] = '\n';
        QTest::newRow(qPrintable(QStringLiteral("success near a chunk's end %1").arg(shift)))
            << QByteArray() << filler + "\r\nBuild of 'P.exe' succeeded.\r\n"
            << "P.exe";
    }
    // With chunk - 1 bytes of filler the CR is the last byte of the chunk and the LF begins the
    // next. The pair must still count as one line end.
    QByteArray crlfSplit(chunk - 1, 'x');
    QTest::newRow("CRLF across chunks") << QByteArray() << crlfSplit + "\r\nP.exe  succeeded"
                                        << "P.exe";
}

void Tst_build::reportRegionDecidesAsTheRule()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, region);
    QFETCH(QString, name);
    TestFixture fx;
    fx.write("saida.txt", before + region);
    // The region starts at the log's size from before the build, so what earlier builds wrote is
    // skipped by its byte count.
    const ReportRegion read(OutputLog(fx.path("saida.txt")), before.size(), name);
    // The expected answer takes the simple way: the whole region is split, decoded and joined in
    // memory, then given to BuildResultRule. Reading in pieces has to agree with that.
    QStringList lines;
    for (const QByteArray& line : TextCodec::splitLines(region))
        lines.append(TextCodec::decodeLine(line));
    const QString whole = lines.join(QStringLiteral("\r\n"));
    QCOMPARE(read.result(), BuildResultRule::decide(whole, name));
    // Both sides are cut to the same length, because a long report is shown shortened, with a
    // notice after the cut.
    QCOMPARE(read.shown().left(ReportRegion::kShownCharacters),
             whole.left(ReportRegion::kShownCharacters));
}

void Tst_build::hugeReportIsReadInABoundedWindow()
{
    // A compiler that wrote 256 MB of nothing, then its success: the result is found, the
    // report shown is cut, and reading it costs far less memory than its size.
    TestFixture fx;
    // 256 shifted by 20 bits is 256 times 1,048,576, that is 268,435,456 bytes.
    const qint64 size = 256LL << 20;
    {
        // The inner block closes the file, so the last line has reached it before the region is
        // read.
        QFile log(fx.write("saida.txt", "Started\r\n"));
        QVERIFY(log.resize(size)); // sparse: NUL bytes that cost no disk
        // Append mode puts the success after the 256 MB. A plain write would begin at the start
        // and cover the first line.
        QVERIFY(log.open(QIODevice::Append));
        log.write("\r\nBuild of 'P.exe' succeeded.\r\n");
    }
#ifndef Q_OS_WIN
    rusage before{};
    // The system reports the peak of the process, which does not go down again. The reading is
    // therefore judged by how far it pushes that peak up.
    getrusage(RUSAGE_SELF, &before);
#endif
    const ReportRegion read(OutputLog(fx.path("saida.txt")), 0, QStringLiteral("P.exe"));
#ifndef Q_OS_WIN
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
#endif
    QCOMPARE(read.result(), StatusKey::Ok);
    QVERIFY(read.shown().startsWith(QStringLiteral("Started\r\n")));
    // The 100 characters over the limit leave room for the notice that closes a shortened report.
    QVERIFY(read.shown().size() < ReportRegion::kShownCharacters + 100);
    QVERIFY(read.shown().endsWith(QStringLiteral("the rest is not shown]")));
#ifndef Q_OS_WIN // the peak memory of a process is read on POSIX only
    const long grownKb = after.ru_maxrss - before.ru_maxrss;
    // The limit is 64 MB, a quarter of the file's size. Loading the whole report would go far
    // beyond it.
    QVERIFY2(grownKb < 64 * 1024, qPrintable(QString::number(grownKb)));
#endif
}

// Each row pairs a report with an exit code. A code other than 0 makes the build a failure
// whatever the report says. With 0 the report decides, in the languages known, and without a
// report the result stays open.
void Tst_build::exitCodeAndLanguageDecideWithTheReport_data()
{
    // Null and empty differ here. A null report makes the script write nothing, so no log appears,
    // while an empty one still gets its line ends, so a log with blank lines exists.
    QTest::addColumn<QByteArray>("report"); // what the compiler writes to /out; null: nothing
    QTest::addColumn<int>("exitCode");      // -1: the compiler crashes
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("unknownLanguage"); // the log says so
    QTest::addColumn<QString>("failure");      // why, when the exit code decided
    QTest::newRow("English success")
        << QByteArray("Build of 'P.exe' succeeded.") << 0 << "ok" << false << "";
    // A compiler that failed but left a success behind (a linker failing after the report).
    QTest::newRow("success reported, exit code 1")
        << QByteArray("Build of 'P.exe' succeeded.") << 1 << "erro" << false
        << "The compiler ended with exit code 1: Build of 'P.exe' succeeded.";
    QTest::newRow("German success")
        << QByteArray("'P.exe' wurde erfolgreich erstellt.") << 0 << "ok" << false << "";
    QTest::newRow("Spanish success")
        << QByteArray("La generaci\xC3\xB3n de 'P.exe' ha tenido \xC3\xA9xito.") << 0 << "ok"
        << false << "";
    // The same sentence with its accents as single bytes, which are not valid UTF-8 here. The
    // decoder has to take them as ANSI, or the success would not be recognised.
    QTest::newRow("Spanish in the ANSI code page")
        << QByteArray("La generaci\xF3n de 'P.exe' ha tenido \xE9xito.") << 0 << "ok" << false
        << "";
    // The sentence is a known success but names Q.exe, and the project builds P.exe. A success for
    // another name does not count, even with exit code 0.
    QTest::newRow("German success for another project")
        << QByteArray("'Q.exe' wurde erfolgreich erstellt.") << 0 << "erro" << false << "";
    QTest::newRow("German compile error")
        << QByteArray("Kompilierungsfehler in Datei 'C:\\P\\m.bas', Zeile 3 : Syntaxfehler") << 0
        << "erro" << false << "";
    // Neither a known success nor a known error, so the build counts as failed, and the log says
    // the language was the obstacle. Without that note a good build would look like an unexplained
    // failure.
    QTest::newRow("a language not known")
        << QByteArray("Compilation de 'P.exe' r\xE9ussie.") << 0 << "erro" << true << "";
    // The exit code decides first: a failed compiler is a failure whatever its report holds.
    QTest::newRow("exit code 3, no report")
        << QByteArray() << 3 << "erro" << false
        << "The compiler ended with exit code 3 and left no report (File not found)";
    QTest::newRow("exit code 3, an empty report")
        << QByteArray("") << 3 << "erro" << false
        << "The compiler ended with exit code 3: its report says nothing";
    // The report's error says why; the exit code is told beside it (JSON, JUnit).
    QTest::newRow("exit code 2, a compile error")
        << QByteArray("Compile Error in File 'm.bas', Line 0 : Syntax error") << 2 << "erro"
        << false << "";
    // A crash leaves no usable exit code, so the failure text speaks of the crash instead of a
    // number.
    QTest::newRow("crashed, no report")
        << QByteArray() << -1 << "erro" << false
        << "The compiler crashed and left no report (File not found)";
    // An exit code of 0 and no report: nothing tells the result.
    QTest::newRow("exit code 0, no report") << QByteArray() << 0 << "" << false << "";
}

void Tst_build::exitCodeAndLanguageDecideWithTheReport()
{
#ifndef Q_OS_UNIX
    QSKIP("a shell script plays the compiler here; the Windows stand-in has the same modes");
#else
    QFETCH(QByteArray, report);
    QFETCH(int, exitCode);
    QFETCH(QString, result);
    QFETCH(bool, unknownLanguage);
    QFETCH(QString, failure);
    TestFixture fx;
    fx.write("report.txt", "\r\n" + report + "\r\n");
    // As the real compiler is started: /make PROJECT /out LOG.
    const QByteArray writes =
        report.isNull() ? QByteArray() : "cat '" + fx.path("report.txt").toUtf8() + "' >> \"$4\"\n";
    // The shell kills itself by its own process id. It then ends by a signal and not with an exit
    // code, which QProcess reports as a crash.
    const QByteArray ends = exitCode < 0 ? QByteArray("kill -KILL $$\n")
                                         : "exit " + QByteArray::number(exitCode) + "\n";
    // In the script $1 is /make, $2 the project, $3 /out and $4 the log. Appending with >> keeps
    // what the log already holds, as the compiler does.
    const QString script = fx.write("compiler.sh", "#!/bin/sh\n" + writes + ends);
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    CompilerCommand compiler;
    compiler.program = script;
    ProjectBuild build(compiler, fx.log());
    QStringList undecided;
    build.setUndecidedReporter([&undecided](const QString& why) { undecided.append(why); });
    const QString vbp = project(fx, "P", "P.exe");
    // A compiled file from before, so that reading the project notes nothing in the log.
    fx.write("P/P.exe", "MZ", T + 10);
    QCOMPARE(build.run(vbp), result);
    QCOMPARE(build.lastFailure(), failure);
    // The reporter speaks exactly when the result is empty. A decided build must not call it, and
    // an open one must not stay silent.
    QCOMPARE(undecided.isEmpty(), !result.isEmpty());
    // Read after the run, because ProjectBuild may add its own line below the compiler's report.
    const QStringList log = fx.log().lines();
    QCOMPARE(!log.isEmpty() && log.last().contains("in a language Mareldo does not know"),
             unknownLanguage);
    // Whoever reads the log rather than the row learns it too.
    if (!failure.isEmpty())
        QCOMPARE(log.last(), failure);
#endif
}

// The compiler counts the lines the VB6 editor shows, from 0, while a file's lines are counted
// from 1 and include those the editor hides. The rows pair one number with the other.
void Tst_build::codeViewLinesMapToFileLines_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<int>("codeViewLine");
    QTest::addColumn<int>("fileLine");
    const QStringList form = {
        "VERSION 5.00",
        "Object = \"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0\"; \"x.ocx\"",
        "Begin VB.Form frmMain",
        "   Caption = \"Main\"",
        "   Begin VB.CommandButton cmdOk",
        "      BeginProperty Font",
        "         Name = \"Arial\"",
        "      EndProperty",
        "   End",
        "End",
        "Attribute VB_Name = \"frmMain\"",
        "Attribute VB_GlobalNameSpace = False",
        "Option Explicit",
        "",
        "Private Sub cmdOk_Click()",
        "Attribute cmdOk_Click.VB_Description = \"OK\"",
        "    x = 1",
        "End Sub"};
    QTest::newRow("form: first code line") << form << 0 << 13;
    QTest::newRow("form: an empty line counts") << form << 1 << 14;
    QTest::newRow("form: after an Attribute inside the code") << form << 3 << 17;
    // The search for the designer's closing End must not stop at an End Sub, nor count one.
    QTest::newRow("form: End Sub is not the designer's End") << form << 4 << 18;
    QTest::newRow("form: past the end") << form << 5 << -1;
    const QStringList cls = {"VERSION 1.0 CLASS",
                             "BEGIN",
                             "  MultiUse = -1  'True",
                             "END",
                             "Attribute VB_Name = \"Conta\"",
                             "Option Explicit",
                             "Public Saldo As Currency"};
    QTest::newRow("class") << cls << 1 << 7;
    const QStringList module = {"Attribute VB_Name = \"Modulo\"", "Option Explicit", "Sub Main()",
                                "End Sub"};
    QTest::newRow("module") << module << 0 << 2;
    QTest::newRow("module, last line") << module << 2 << 4;
}

void Tst_build::codeViewLinesMapToFileLines()
{
    QFETCH(QStringList, file);
    QFETCH(int, codeViewLine);
    QFETCH(int, fileLine);
    QCOMPARE(BuildErrors::fileLineOf(file, codeViewLine), fileLine);
}

// The module exists on disk in the first case, so its code view line can be turned into a file
// line. The later cases name files that are not there and must still give a readable text.
void Tst_build::reportErrorsAreRead()
{
    TestFixture fx;
    const QString bas = fx.write("Proj/m.bas", "Attribute VB_Name = \"m\"\r\nOption Explicit\r\n"
                                               "Sub Main()\r\n  x = \r\nEnd Sub\r\n");
    const QString report = "\r\nCompile Error in File '" + bas +
                           "', Line 2 : Syntax error\r\nBuild of 'P.exe' failed.";
    const QList<BuildError> errors = BuildErrors::parse(report);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].kind, BuildError::Kind::Compile);
    QCOMPARE(errors[0].file, bas);
    QCOMPARE(errors[0].codeViewLine, 2);
    QCOMPARE(errors[0].fileLine, 4);
    QCOMPARE(errors[0].message, QString("Syntax error"));
    QCOMPARE(BuildErrors::firstErrorText(report), bas + ":4: Syntax error");

    const QString german = "\r\nKompilierungsfehler in Datei 'C:\\Nirgends\\m.bas', Zeile 7 : "
                           "Syntaxfehler\r\n";
    QCOMPARE(BuildErrors::firstErrorText(german),
             QString("C:\\Nirgends\\m.bas: code line 7: Syntaxfehler"));
    // A folder named with a "%1" is a name like any other.
    QCOMPARE(BuildErrors::firstErrorText(
                 "Compile Error in File 'C:\\Fontes 100%1\\m.bas', Line 3 : Syntax error\r\n"),
             QString("C:\\Fontes 100%1\\m.bas: code line 3: Syntax error"));
    const QList<BuildError> others =
        BuildErrors::parse("Unexpected error occurred in code generator or linker.\r\n"
                           "Errors during load. Refer to 'C:\\P\\frmMain.log' for details.\r\n");
    QCOMPARE(others.size(), 2);
    QCOMPARE(others[0].kind, BuildError::Kind::CodeGenerator);
    QCOMPARE(others[1].kind, BuildError::Kind::Load);
    // An error without a source line is told by its message alone.
    QCOMPARE(others[1].text(),
             QString("Errors during load. Refer to 'C:\\P\\frmMain.log' for details."));
    // Nothing that parses: the report's first line that says anything.
    QCOMPARE(BuildErrors::firstErrorText("\r\n\r\nOut of memory\r\nBuild of 'P.exe' failed."),
             QString("Out of memory"));
}

// Gives reports in the compiler's wording with the number of errors and warnings they hold and the
// fields of the first finding. The closing "Build of ... failed." is no finding and is not
// counted.
void Tst_build::everyReportLineIsNamed_data()
{
    QTest::addColumn<QStringList>("report");
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<Finding>("first"); // an error, else a warning
    const QString failed = "Build of 'P.exe' failed.";
    const QString bas = "C:\\Nirgends\\m.bas";
    QTest::newRow("compile") << QStringList{"Compile Error in File '" + bas +
                                                "', Line 3 : Syntax error",
                                            failed}
                             << 1 << 0
                             << Finding{.kind = "compile",
                                        .file = bas,
                                        .message = "Syntax error",
                                        .text = bas + ": code line 3: Syntax error"};
    QTest::newRow("compile, German")
        << QStringList{"Kompilierungsfehler in Datei '" + bas + "', Zeile 7 : Syntaxfehler"} << 1
        << 0
        << Finding{.kind = "compile",
                   .file = bas,
                   .message = "Syntaxfehler",
                   .text = bas + ": code line 7: Syntaxfehler"};
    // One sentence carries both names: the first in quotes is the member, the one before "class
    // module" is the class.
    const QString compatibility =
        "There is a compatibility error between the current project and the version-compatible "
        "component: 'Saldo' in the 'Conta' class module has arguments and/or a return type that "
        "is incompatible with a similar declaration in the version-compatible component.";
    QTest::newRow("compatibility") << QStringList{compatibility, failed} << 1 << 0
                                   << Finding{.kind = "compatibility",
                                              .className = "Conta",
                                              .member = "Saldo",
                                              .message = compatibility};
    const QString clash = "A project with the name 'Project1' is already loaded.";
    // The same line twice is one finding, so that the count of errors is not doubled.
    QTest::newRow("name clash, told twice") << QStringList{clash, clash} << 1 << 0
                                            << Finding{.kind = "project-refused", .message = clash};
    const QString open = "The file 'C:\\P\\P.vbp' is already open.";
    QTest::newRow("project already open")
        << QStringList{open} << 1 << 0
        << Finding{.kind = "project-refused", .file = "C:\\P\\P.vbp", .message = open};
    const QString codegen = "Unexpected error occurred in code generator or linker.";
    // The line after the error is the command the compiler was running. It belongs to the error
    // above it and is not counted as another.
    QTest::newRow("code generator")
        << QStringList{codegen, "C2 -il C:\\Temp\\VB603389 -f m -W 3 -Gy -G5 -FoC:\\P\\m.OBJ",
                       failed}
        << 1 << 0 << Finding{.kind = "codegen", .message = codegen};
    // The two tools are named without quotes, unlike a missing source. The name goes into the file
    // field, so that a reader can see which tool is absent.
    for (const QString tool : {"C2.EXE", "LINK.EXE"}) {
        QTest::addRow("%s missing", qPrintable(tool))
            << QStringList{"File not found: " + tool, failed} << 1 << 0
            << Finding{
                   .kind = "toolchain-missing", .file = tool, .message = "File not found: " + tool};
    }
    // A source that is not there is no missing tool.
    QTest::newRow("a source not found")
        << QStringList{"File not found: 'C:\\P\\m.bas'", failed} << 0 << 0 << Finding{};
    // The code comes from the text before the colon and the file from the double quotes. LNK1141
    // below names no file, so its field stays empty.
    const QString lnk1104 = "LINK : fatal error LNK1104: cannot open file \"C:\\P\\P.exe\"";
    QTest::newRow("link, a file it cannot open")
        << QStringList{lnk1104, failed} << 1 << 0
        << Finding{
               .kind = "link", .file = "C:\\P\\P.exe", .linkCode = "LNK1104", .message = lnk1104};
    const QString lnk1141 = "LINK : fatal error LNK1141: failure during build of exports file";
    QTest::newRow("link, exports")
        << QStringList{lnk1141, failed} << 1 << 0
        << Finding{.kind = "link", .linkCode = "LNK1141", .message = lnk1141};
    // The second line is a result of the first and makes no error of its own. It does supply the
    // file name, which the first line lacks.
    QTest::newRow("conditional constants and the properties after them: one error")
        << QStringList{"Invalid syntax for constant declarations",
                       "One or more of the properties in 'P.vbp' was bad. Some or all of the "
                       "properties might not be set correctly."}
        << 1 << 0
        << Finding{.kind = "condcomp",
                   .file = "P.vbp",
                   .message = "Invalid syntax for constant declarations"};
    const QString load = "Errors during load.  Refer to 'C:\\P\\frmMain.log' for details.";
    QTest::newRow("load") << QStringList{load, failed} << 1 << 0
                          << Finding{.kind = "load", .file = "C:\\P\\frmMain.log", .message = load};
    const QString edition = "No make available in the Working Model Edition";
    QTest::newRow("edition") << QStringList{edition} << 1 << 0
                             << Finding{.kind = "edition", .message = edition};
    // The build succeeded and the compiled file exists, so this line is a warning and must not
    // make the row fail.
    const QString registry = "Error accessing the system registry";
    QTest::newRow("registry: a warning beside the success")
        << QStringList{registry, "Build of 'P.exe' succeeded."} << 0 << 1
        << Finding{.kind = "not-registered", .message = registry};
    QTest::newRow("failed, nothing more") << QStringList{failed} << 0 << 0 << Finding{};
    // The repeated line is not next to its first mention, so a comparison with the previous line
    // would miss it. Four lines give three errors, and the first keeps its place.
    QTest::newRow("the same error twice, two others")
        << QStringList{lnk1104, codegen, lnk1104, edition} << 3 << 0
        << Finding{
               .kind = "link", .file = "C:\\P\\P.exe", .linkCode = "LNK1104", .message = lnk1104};
}

void Tst_build::everyReportLineIsNamed()
{
    QFETCH(QStringList, report);
    QFETCH(int, errors);
    QFETCH(int, warnings);
    QFETCH(Finding, first);
    const BuildErrors::Findings found = BuildErrors::read(compilerReport(report));
    QCOMPARE(found.errors.size(), errors);
    QCOMPARE(found.warnings.size(), warnings);
    // parse() gives the errors alone, so a warning must not raise its count above the one
    // expected.
    QCOMPARE(BuildErrors::parse(compilerReport(report)).size(), errors);
    for (const BuildError& warning : found.warnings)
        QVERIFY(warning.isWarning());
    for (const BuildError& error : found.errors)
        QVERIFY(!error.isWarning());
    // Without a finding there is no first element to take. The rows that go on must have their
    // finding on the report's first line, because the last check below looks at that line.
    if (errors + warnings == 0)
        return;
    // Errors go before warnings, so a warning is examined just when the row has no error.
    const BuildError named = errors > 0 ? found.errors.first() : found.warnings.first();
    QCOMPARE(named.kindName(), first.kind);
    QCOMPARE(named.file, first.file);
    QCOMPARE(named.className, first.className);
    QCOMPARE(named.member, first.member);
    QCOMPARE(named.linkCode, first.linkCode);
    QCOMPARE(named.message, first.message);
    QCOMPARE(named.text(), first.text.isEmpty() ? first.message : first.text);
    // A line that names an error fails the build in the result window too; a warning does not.
    QCOMPARE(BuildErrors::isFailureLine(report.first()), errors > 0);
}

void Tst_build::loadLogIsRead_data()
{
    QTest::addColumn<QString>("named");    // as the report names the log; {root}: the tree's
    QTest::addColumn<bool>("throughWine"); // C: is the tree, through the Wine prefix
    QTest::addColumn<bool>("found");
    QTest::newRow("in the project's folder") << "frmMain.log" << false << true;
    // Windows finds a file whatever its letter case. On a file system that keeps cases apart, the
    // reader has to look through the folder for the name.
    QTest::newRow("in another letter case") << "FRMMAIN.LOG" << false << true;
    QTest::newRow("full path") << "{root}/Proj/frmMain.log" << false << true;
#ifdef Q_OS_UNIX
    // The drive letter leads through the prefix to the tree, and the file's letter case differs as
    // well, so both translations must work together.
    QTest::newRow("drive letter, through the Wine prefix")
        << "C:\\Proj\\FrmMain.log" << true << true;
#endif
    QTest::newRow("not there") << "frmGone.log" << false << false;
}

void Tst_build::loadLogIsRead()
{
    QFETCH(QString, named);
    QFETCH(bool, throughWine);
    QFETCH(bool, found);
    TestFixture fx;
    // Created for every row, not just for the Wine ones, so that the variable is set inside the
    // branch but its guard lives until the test ends.
    const EnvironmentGuard prefix("WINEPREFIX");
    if (throughWine) {
        fx.mkdir("prefix/dosdevices");
        // The tree itself plays the C: drive, so C:\Proj is the folder Proj below it.
        QVERIFY(QFile::link(fx.path("tree"), fx.path("prefix/dosdevices/c:")));
        prefix.set(fx.path("prefix"));
    }
    const QString root = throughWine ? fx.path("tree") : fx.root();
    const QByteArray log = "Line 12: Class MSComctlLib.ListView of control lvItens was not a "
                           "loaded control class.\r\nLine 30: The property name _ExtentX in "
                           "lvItens is invalid.\r\n";
    fx.write(QString(throughWine ? "tree/" : "") + "Proj/frmMain.log", log);
    const QString name = QString(named).replace("{root}", QDir::toNativeSeparators(root));
    const QString report = "\r\nErrors during load.  Refer to '" + name + "' for details.\r\n" +
                           "Build of 'P.exe' failed.\r\n";
    // The second argument is the project's folder. A log named without a path is looked for there.
    const QList<BuildError> errors = BuildErrors::read(report, root + "/Proj").errors;
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].kind, BuildError::Kind::Load);
    // The file field keeps the name as the report wrote it and not the path where the log was
    // found.
    QCOMPARE(errors[0].file, name);
    // The log's two lines are joined with a single LF and the last line end is dropped. When the
    // log is not found the text is empty, and the error itself remains.
    QCOMPARE(errors[0].loadLog, found ? QString("Line 12: Class MSComctlLib.ListView of control "
                                                "lvItens was not a loaded control class.\nLine "
                                                "30: The property name _ExtentX in lvItens is "
                                                "invalid.")
                                      : QString());
}

// The message is the first error's, then the first warning's, and otherwise empty. A failed build
// with no readable error gets one of kind "unknown", whose text is the first line of the report,
// else the failure, else "Build failed".
void Tst_build::outcomeNamesWhatItEndedWith_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("report");
    QTest::addColumn<bool>("timedOut"); // the run tells of its time limit
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("message");
    const QString registry = "Error accessing the system registry";
    QTest::newRow("a warning leaves it ok and is its message")
        << "ok"
        << "" << QStringList{registry, "Build of 'P.exe' succeeded."} << false << QStringList{}
        << QStringList{"not-registered"} << registry;
    QTest::newRow("built, nothing to say") << "ok"
                                           << "" << QStringList{"Build of 'P.exe' succeeded."}
                                           << false << QStringList{} << QStringList{} << "";
    QTest::newRow("failed, nothing readable: the first line")
        << "erro"
        << "" << QStringList{"Out of memory", "Build of 'P.exe' failed."} << false
        << QStringList{"unknown"} << QStringList{} << "Out of memory";
    QTest::newRow("failed, nothing readable: the failure")
        << "erro"
        << "The compiler ended with exit code 3: its report says nothing" << QStringList{} << false
        << QStringList{"unknown"} << QStringList{}
        << "The compiler ended with exit code 3: its report says nothing";
    QTest::newRow("failed with an empty report")
        << "erro"
        << "" << QStringList{} << false << QStringList{"unknown"} << QStringList{}
        << "Build failed";
    // The warning does not disappear beside the error, but it does not take over the message
    // either.
    QTest::newRow("failed: the report's errors, the warning kept")
        << "erro"
        << "" << QStringList{"File not found: LINK.EXE", registry, "Build of 'P.exe' failed."}
        << false << QStringList{"toolchain-missing"} << QStringList{"not-registered"}
        << "File not found: LINK.EXE";
    // The time-out is known to the run and not to the report. It goes in front of what the report
    // says, so the message names the reason the build was ended.
    QTest::newRow("what the run saw comes first")
        << "erro"
        << "Timeout" << QStringList{"No make available in the Working Model Edition"} << true
        << QStringList{"timeout", "edition"} << QStringList{} << "Timeout";
}

void Tst_build::outcomeNamesWhatItEndedWith()
{
    QFETCH(QString, result);
    QFETCH(QString, failure);
    QFETCH(QStringList, report);
    QFETCH(bool, timedOut);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, warnings);
    QFETCH(QString, message);
    BuildOutcome outcome;
    outcome.result = result;
    outcome.failure = failure;
    // The helper would turn an empty list into line ends, so an empty report is passed as an empty
    // string.
    outcome.report = report.isEmpty() ? QString() : compilerReport(report);
    outcome.built = true;
    // These findings come from the run itself and not from the report. nameFindings puts them
    // before those it reads.
    QList<BuildError> told;
    if (timedOut) {
        BuildError limit;
        limit.kind = BuildError::Kind::Timeout;
        limit.message = "Timeout";
        told.append(limit);
    }
    outcome.nameFindings({}, told);
    const auto kinds = [](const QList<BuildError>& findings) {
        QStringList names;
        for (const BuildError& finding : findings)
            names.append(finding.kindName());
        return names;
    };
    QCOMPARE(kinds(outcome.errors), errors);
    QCOMPARE(kinds(outcome.warnings), warnings);
    QCOMPARE(outcome.message(), message);
    // Named twice, it names the same: nothing is counted twice.
    outcome.nameFindings({}, told);
    QCOMPARE(kinds(outcome.errors), errors);

    ProjectListModel rows;
    rows.sl_AdicionaItem(ProjectRow::forPath("P.vbp", "compilavel", true, "exe", {}));
    outcome.applyTo(rows, 0);
    QCOMPARE(rows.row(0).statusKey, result);
    // Success takes the check away and failure leaves it, so Build Selected afterwards takes up
    // what did not build.
    QCOMPARE(rows.row(0).checked, result != "ok");
    // The row shows the message even when the build is ok. A warning is thus seen there, and a row
    // without findings stays empty.
    QCOMPARE(rows.row(0).error, message);

    // A project that was not built says why, and names no error.
    const BuildOutcome dependency = BuildOutcome::dependencyFailed("Base.vbp");
    QVERIFY(dependency.errors.isEmpty());
    QCOMPARE(dependency.message(), BuildOutcome::dependencyFailedText("Base.vbp"));
}

void Tst_build::standinPlaysTheCompilersLines_data()
{
    QTest::addColumn<QByteArray>("markers");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("findings"); // the errors' kinds, then the warnings'
    QTest::addColumn<QString>("lastLine");     // of the report
    QTest::newRow("registry warning")
        << QByteArray("' STANDIN:LOG=Error accessing the system registry") << "ok" << 0
        << QStringList{"not-registered"} << "Build of 'P.exe' succeeded.";
    // The logged line alone would leave a success, as the registry row shows. EXIT=1 is what turns
    // the closing line into "failed".
    QTest::newRow("compatibility")
        << QByteArray("' STANDIN:LOG=There is a compatibility error between the current project "
                      "and the version-compatible component: 'Saldo' in the 'Conta' class module "
                      "has arguments and/or a return type that is incompatible with a similar "
                      "declaration in the version-compatible component.\r\n' STANDIN:EXIT=1")
        << "erro" << 1 << QStringList{"compatibility"} << "Build of 'P.exe' failed.";
    // NOLAST leaves the closing line out, so the last line of the report is the clash itself. The
    // line is written twice but gives one finding.
    QTest::newRow("name clash: twice, no last line")
        << QByteArray("' STANDIN:NOLAST\r\n"
                      "' STANDIN:LOG=A project with the name 'Project1' is already loaded.\r\n"
                      "' STANDIN:LOG=A project with the name 'Project1' is already loaded.\r\n"
                      "' STANDIN:EXIT=1")
        << "erro" << 1 << QStringList{"project-refused"}
        << "A project with the name 'Project1' is already loaded.";
    // The exit code set in the module is handed on as it is, and 3 is not reduced to a plain
    // failure code.
    QTest::newRow("link, its own exit code")
        << QByteArray("' STANDIN:EXIT=3\r\n' STANDIN:LOG=LINK : fatal error LNK1141: failure "
                      "during build of exports file")
        << "erro" << 3 << QStringList{"link"} << "Build of 'P.exe' failed.";
    QTest::newRow("a compile error keeps the logged lines before the last")
        << QByteArray("x = ' STANDIN:FAIL\r\n' STANDIN:LOG=Error accessing the system registry")
        << "erro" << 1 << QStringList{"compile", "not-registered"} << "Build of 'P.exe' failed.";
    QTest::newRow("exit code alone") << QByteArray("' STANDIN:EXIT=2") << "erro" << 2
                                     << QStringList{"unknown"} << "Build of 'P.exe' failed.";
}

void Tst_build::standinPlaysTheCompilersLines()
{
    QFETCH(QByteArray, markers);
    QFETCH(QString, result);
    QFETCH(int, exitCode);
    QFETCH(QStringList, findings);
    QFETCH(QString, lastLine);
    TestFixture fx;
    ProjectBuild build(standin(), fx.log());
    const QString vbp = project(fx, "P", "P.exe", markers);
    // A compiled file from before, so that reading the project notes nothing in the log.
    fx.write("P/P.exe", "MZ before", T + 10);
    QCOMPARE(build.run(vbp), result);
    const BuildOutcome outcome = build.lastOutcome();
    QCOMPARE(outcome.exitCode, exitCode);
    QStringList kinds;
    // The errors come first and the warnings after them, which is the order the rows expect.
    for (const BuildError& finding : outcome.errors + outcome.warnings)
        kinds.append(finding.kindName());
    QCOMPARE(kinds, findings);
    // Trimming removes the empty line at the start and the line end at the back, so that the last
    // element is a line with text.
    QCOMPARE(build.lastReport().trimmed().split("\r\n").last(), lastLine);
    // A build that failed leaves the compiled file as it was.
    QFile compiled(fx.path("P/P.exe"));
    QVERIFY(compiled.open(QIODevice::ReadOnly));
    // The two sides are compared as truth values: the old bytes must still be there after a
    // failure and must be gone after a success.
    QCOMPARE(compiled.readAll() == "MZ before", result != "ok");
}

// The window's summary tells how many of those built had a warning.
void Tst_build::batchSummaryCountsWarnings()
{
    TestFixture fx;
    const QString warned =
        project(fx, "Warned", "W.exe", "' STANDIN:LOG=Error accessing the system registry");
    const QString plain = project(fx, "Plain", "P.exe");
    const QString bad = project(fx, "Bad", "B.exe", "x = <STANDIN:FAIL>");
    Batch b(fx, {warned, plain, bad});
    b.batch.sl_CompilaTudo();
    QCOMPARE(b.keys(), (QStringList{"ok", "ok", "erro+"}));
    QCOMPARE(b.rows.row(0).error, QString("Error accessing the system registry"));
    QCOMPARE(b.rows.row(1).error, QString());
    // The warned project is among the 2 built, so the warnings are no fourth group and the other
    // three add up to the rows.
    QCOMPARE(b.batch.summaryLine(), QString("2 built, 1 with a warning, 1 failed, 0 not decided"));
    // There are two patterns, one without a warning count and one with it. The count is %4 and
    // stands second in the text, so the pattern sets the order and not the code.
    b.batch.setTexts("Compilando", "Tentar novamente",
                     "%1 compilados, %2 com erro, %3 sem resultado",
                     "%1 compilados, %4 com aviso, %2 com erro, %3 sem resultado");
    b.batch.sl_CompilaTudo();
    QCOMPARE(b.batch.summaryLine(),
             QString("2 compilados, 1 com aviso, 1 com erro, 0 sem resultado"));
    // Without a warning the summary is as it was.
    Batch quiet(fx, {plain});
    quiet.batch.sl_CompilaTudo();
    QCOMPARE(quiet.batch.summaryLine(), QString("1 built, 0 failed, 0 not decided"));
}

void Tst_build::buildAll()
{
    TestFixture fx;
    // A line left by an earlier run, which the batch has to clear away before its first build. The
    // last check on this log looks for it.
    fx.log().append("from before");
    Batch b(fx,
            {project(fx, "A", "A.exe"), project(fx, "B", "B.exe", "STANDIN:FAIL"),
             project(fx, "C", "C.exe"), fx.path("Nowhere/X.vbp")},
            {false, false, true, false});
    b.batch.sl_CompilaTudo();
    // Every row is built, whatever its check box; the one failure does not stop the rest.
    QCOMPARE(b.keys().mid(0, 3), (QStringList{"ok", "erro+", "ok"}));
    // The failed row says why; the built ones say nothing.
    QVERIFY2(b.rows.row(1).error.contains(": Syntax error"), qPrintable(b.rows.row(1).error));
    QCOMPARE(b.rows.row(0).error, QString());
    QCOMPARE(b.host.resultShown, 1);
    // A project file that is not there is built as every row is; its row names the file, the
    // log names the project and the file, and no box holds the batch up.
    const QString gone = fx.path("Nowhere/X.vbp");
    QCOMPARE(b.rows.row(3).statusKey, QString("erro"));
    QCOMPARE(b.rows.row(3).error, "File not found: " + gone);
    QVERIFY(b.host.problems.isEmpty());
    // The line begins with the project and then gives the reason, because in a log shared by
    // several projects the reason alone would not tell which one was meant.
    QVERIFY(fx.log().lines().contains(gone + ": File not found: " + gone));
    QVERIFY(b.host.failures.isEmpty());
    // The summary names what was not built and why.
    QCOMPARE(b.host.summaries,
             QStringList{"2 built, 2 failed, 0 not decided. Not built or not decided: " +
                         b.rows.row(1).path + " (" + b.rows.row(1).error + "); " + gone +
                         " (File not found: " + gone + ")"});
    // Each row puts its project's file name on the status line before its build, the missing
    // project included. The empty text at the end clears the line.
    QCOMPARE(b.host.statusTexts,
             (QStringList{"Compiling 'P.vbp' ...", "Compiling 'P.vbp' ...", "Compiling 'P.vbp' ...",
                          "Compiling 'X.vbp' ...", QString()}));
    // The result window came with no "Compiling" line and no progress left behind it.
    QCOMPARE(b.host.statusAtResult, QString());
    QCOMPARE(b.host.progressAtResult, 0);
    // Build All counts the four rows in the list, although one of them was checked.
    QCOMPARE(b.host.progressMaximum, 4);
    QCOMPARE(b.host.progressValue, 0);
    QCOMPARE(b.host.locked, 1);
    QCOMPARE(b.host.unlocked, 1);
    // The old line is gone, so a result in this log belongs to this batch.
    QVERIFY(!fx.log().lines().contains("from before"));

    // All ok: no result window, every row unchecked.
    Batch good(fx, {project(fx, "A", "A.exe"), project(fx, "C", "C.exe")});
    good.batch.sl_CompilaTudo();
    QCOMPARE(good.keys(), (QStringList{"ok", "ok"}));
    QCOMPARE(good.host.resultShown, 0);
    QCOMPARE(good.host.summaries, QStringList{"2 built, 0 failed, 0 not decided"});
}

void Tst_build::buildAllStopsAtAFailure()
{
    TestFixture fx;
    Batch b(fx, {project(fx, "A", "A.exe"), project(fx, "H", "H.exe", "STANDIN:HANG"),
                 project(fx, "C", "C.exe")});
    // A generous limit for the projects that build, a short one for the one that hangs: how long a
    // compiler takes to start on a loaded machine decides nothing.
    b.host.onStatus = [&b] {
        // The hook runs after the new text was added to the list, so a size of 2 means the second
        // project, the hanging one, is about to start. The others get 60 s.
        b.builder.setTimeLimit(b.host.statusTexts.size() == 2 ? 500ms : 60s);
    };
    b.batch.sl_CompilaTudo();
    // A time-out ends Build All with a message, while a compile error is noted in its row and the
    // batch goes on.
    QCOMPARE(b.host.failures, QStringList{"Timeout"});
    // The row that stopped the batch says it failed and why; the rest are left as they were.
    QCOMPARE(b.keys(), (QStringList{"ok", "erro+", "compilavel+"}));
    QCOMPARE(b.rows.row(1).error, QString("Timeout"));
    QCOMPARE(b.host.resultShown, 0);
    // Nothing is left saying a build runs.
    QCOMPARE(b.host.progressValue, 0);
    QCOMPARE(b.host.statusTexts.last(), QString());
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
    b.host.onStatus = [&b] {
        // The text is empty when the batch clears the status line. Ticking the row then as well
        // would leave it checked after it had been built, and its key would read "ok+".
        if (!b.host.statusTexts.last().isEmpty())
            b.rows.setChecked(3, true);
    };
    b.batch.sl_CompilaSelecionados();
    QCOMPARE(b.keys(), (QStringList{"ok", "erro+", "compilavel", "ok"}));
    // The maximum is the number of rows checked when the batch began. The row ticked later is
    // built but does not raise it.
    QCOMPARE(b.host.progressMaximum, 2);
    QCOMPARE(b.host.resultShown, 1);

    // Right after, Build Selected builds exactly the failed row.
    b.host.onStatus = nullptr;
    // The texts of the first batch are dropped, so that the count below tells the builds of the
    // second alone.
    b.host.statusTexts.clear();
    // Takes the failure marker out of the module, so the row that is still checked can now build.
    fx.write("B/m.bas", "fixed\r\n", T + 50);
    b.batch.sl_CompilaSelecionados();
    QCOMPARE(b.host.statusTexts.size(), 1);
    QCOMPARE(b.keys(), (QStringList{"ok", "ok", "compilavel", "ok"}));
}

void Tst_build::buildSelectedTryAgain()
{
    TestFixture fx;
    Batch b(fx, {project(fx, "H", "H.exe", "STANDIN:HANG"), project(fx, "C", "C.exe")});
    b.builder.setTimeLimit(500ms);
    // Yes after mending the project: the same project is built again from the start, now with a
    // limit that a loaded machine cannot reach.
    b.host.answers = {true};
    // Runs while the question is open, as a person would mend the project before answering. The
    // new limit has to be set here too, or the second try would start with 500 ms.
    b.host.onQuestion = [&fx, &b] {
        fx.write("H/m.bas", "mended\r\n", T + 50);
        b.builder.setTimeLimit(60s);
    };
    b.batch.sl_CompilaSelecionados();
    QCOMPARE(b.host.questions, QStringList{"Timeout\r\nTry Again"});
    // Both rows are built: after the second try succeeds, the batch goes on with the next row.
    QCOMPARE(b.keys(), (QStringList{"ok", "ok"}));

    // No: the batch ends there.
    Batch no(fx, {project(fx, "H2", "H.exe", "STANDIN:HANG"), project(fx, "C2", "C.exe")});
    no.builder.setTimeLimit(300ms);
    // No answer was prepared for this host, and the question then counts as answered with No.
    no.batch.sl_CompilaSelecionados();
    QCOMPARE(no.host.questions.size(), 1);
    // The hanging row is marked as failed. The next was not started, so it keeps its state and its
    // check.
    QCOMPARE(no.keys(), (QStringList{"erro+", "compilavel+"}));
    QCOMPARE(no.rows.row(0).error, QString("Timeout"));
    QCOMPARE(no.host.progressValue, 0);
    QCOMPARE(no.host.statusTexts.last(), QString());
    QCOMPARE(no.host.unlocked, 1);
}

void Tst_build::batchNamesWhatIsMissing_data()
{
    QTest::addColumn<bool>("compilerMissing");
    QTest::addColumn<bool>("selected"); // Build Selected, else Build All
    QTest::addColumn<bool>("unattended");
    // Three choices of two values each give eight rows, and the row's name is put together from
    // them.
    for (const bool compilerMissing : {false, true})
        for (const bool selected : {false, true})
            for (const bool unattended : {false, true})
                QTest::addRow("%s, %s, %s",
                              compilerMissing ? "compiler missing" : "project missing",
                              selected ? "Build Selected" : "Build All",
                              unattended ? "unattended" : "with boxes")
                    << compilerMissing << selected << unattended;
}

void Tst_build::batchNamesWhatIsMissing()
{
    // Every box names the project and the missing file; unattended, none is shown and the rows
    // and the summary say it all, and the batch goes on to the end.
    QFETCH(bool, compilerMissing);
    QFETCH(bool, selected);
    QFETCH(bool, unattended);
    TestFixture fx;
    const QString gone = fx.path("Gone/X.vbp");
    CompilerCommand compiler = standin();
    if (compilerMissing)
        compiler.program = fx.path("no/vb6.exe");
    const QStringList paths{project(fx, "A", "A.exe"), gone, project(fx, "C", "C.exe"),
                            project(fx, "D", "D.exe")};
    // The empty list leaves all rows checked, so Build Selected and Build All go over the same
    // four projects.
    Batch b(fx, paths, {}, compiler);
    b.batch.setUnattended(unattended);
    if (selected)
        b.batch.sl_CompilaSelecionados();
    else
        b.batch.sl_CompilaTudo();

    // When both are missing the compiler is the one named, because a row cannot get as far as its
    // project without it.
    const QString missingFile = compilerMissing ? compiler.program : gone;
    const QString why = "File not found: " + missingFile;
    // The row that met the missing file says so, with the failure's picture.
    const int first = compilerMissing ? 0 : 1;
    QCOMPARE(b.rows.row(first).statusKey, QString("erro"));
    QCOMPARE(b.rows.row(first).error, why);
    const QString box = paths[first] + ": " + why;
    QStringList failures, questions;
    // Build All tells of the missing compiler and ends, while Build Selected offers to try again.
    // Unattended, neither may appear, since nobody would be there to close a box.
    if (!unattended && compilerMissing && !selected)
        failures = {box};
    if (!unattended && compilerMissing && selected)
        questions = {box + "\r\nTry Again"};
    // A missing project is a failed build like another: no box for it.
    QVERIFY(b.host.problems.isEmpty());
    QCOMPARE(b.host.failures, failures);
    QCOMPARE(b.host.questions, questions);
    QCOMPARE(b.host.unlocked, 1);
    QCOMPARE(b.host.progressValue, 0);

    // A missing compiler stops an attended batch at its first row. The summary belongs to a batch
    // that reached its end, so none is given here.
    if (!unattended && compilerMissing) {
        // The batch ended at its first build: the rest are left as they were, and nothing says
        // a build still runs.
        QCOMPARE(b.keys(), (QStringList{"erro+", "compilavel+", "compilavel+", "compilavel+"}));
        QCOMPARE(b.host.statusTexts.last(), QString());
        QVERIFY(b.host.summaries.isEmpty());
        return;
    }
    if (compilerMissing) {
        QCOMPARE(b.keys(), (QStringList{"erro+", "erro+", "erro+", "erro+"}));
        // The second row lacks its project file too, yet it names the compiler like the others.
        for (int row = 0; row < 4; ++row)
            QCOMPARE(b.rows.row(row).error, why);
    } else {
        QCOMPARE(b.keys(), (QStringList{"ok", "erro+", "ok", "ok"}));
    }
    // The summary names what was not built and why, the first few by path.
    const QString summary =
        compilerMissing
            ? "0 built, 4 failed, 0 not decided. Not built or not decided: " + paths[0] + " (" +
                  why + "); " + paths[1] + " (" + why + "); " + paths[2] + " (" + why +
                  ") and 1 more"
            : "3 built, 1 failed, 0 not decided. Not built or not decided: " + gone + " (" + why +
                  ")";
    // The text lists at most three projects by path here. With four failures the last is counted
    // as "and 1 more", so a long list does not make an endless line.
    QCOMPARE(b.host.summaries, QStringList{summary});
    // With boxes the result window shows it; unattended, the status text does.
    QCOMPARE(b.host.resultShown, unattended ? 0 : 1);
    if (compilerMissing)
        return;
    // A project named in other letter case, as Windows finds it, is there: it is built.
    Batch other(fx, {fx.path("a/p.VBP")}, {}, compiler);
    other.batch.setUnattended(unattended);
    other.batch.sl_CompilaTudo();
    QCOMPARE(other.keys(), QStringList{"ok"});
    QVERIFY(other.host.problems.isEmpty());
}

void Tst_build::batchTellsAnUndecidedBuild_data()
{
    QTest::addColumn<bool>("unattended");
    QTest::newRow("with boxes") << false;
    QTest::newRow("unattended") << true;
}

void Tst_build::batchTellsAnUndecidedBuild()
{
    // A compiler that writes no report leaves the result undecided: the row is not left without
    // a picture and a reason, the box (or, unattended, the summary alone) names the project and
    // the report that was not found.
    QFETCH(bool, unattended);
    TestFixture fx;
    const QString vbp = project(fx, "P", "P.exe");
    // A compiled file later than its sources keeps the reading of the project from writing to the
    // log. The log then does not exist, which is the reason this test expects.
    fx.write("P/P.exe", "MZ", T + 10);
    const SilentCompiler silent;
    Batch b(fx, {vbp}, {}, silent.command);
    b.batch.setUnattended(unattended);
    b.batch.sl_CompilaTudo();
    const QString why = "File not found: " + fx.log().path();
    // An undecided row gets a status of its own and stays checked, so a later Build Selected takes
    // it up again.
    QCOMPARE(b.keys(), QStringList{"nao_verificado+"});
    QCOMPARE(b.rows.row(0).error, why);
    QCOMPARE(b.host.problems, unattended ? QStringList() : QStringList{vbp + ": " + why});
    QCOMPARE(b.host.summaries,
             QStringList{"0 built, 0 failed, 1 not decided. Not built or not decided: " + vbp +
                         " (" + why + ")"});
}

void Tst_build::emptyListAndNothingChecked()
{
    TestFixture fx;
    fx.log().append("stays");
    Batch empty(fx, {});
    empty.batch.sl_CompilaTudo();
    empty.batch.sl_CompilaSelecionados();
    // With no rows both commands return before they lock the window, and the log keeps its old
    // line.
    QCOMPARE(empty.host.locked, 0);
    QVERIFY(fx.log().exists());

    Batch none(fx, {project(fx, "A", "A.exe")}, {false});
    none.batch.sl_CompilaSelecionados();
    QCOMPARE(none.host.locked, 1);
    QCOMPARE(none.host.unlocked, 1);
    // A batch with rows but none checked does begin: it locks, clears the log and unlocks. The log
    // is therefore gone although nothing was built.
    QVERIFY(!fx.log().exists());
    // No progress range was set because there was nothing to count, so the host still holds its
    // starting value of -1.
    QCOMPARE(none.host.progressMaximum, -1);
    QCOMPARE(none.keys(), QStringList{"compilavel"});
}

void Tst_build::visibleLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("shown");
    // Empty lines are dropped, and so is a line equal to the one directly before it. The second A
    // goes, but the third follows an empty line and stays. The second B goes too, which leaves A,
    // A, B.
    QTest::newRow("repeats and empty lines")
        << QStringList{"A", "A", "", "A", "B", "B"} << QStringList{"A", "A", "B"};
    QTest::newRow("only empty lines") << QStringList{"", "", ""} << QStringList{};
    // A difference in letter case or a space at the end makes another line. Only the last one, an
    // exact repeat, is dropped.
    QTest::newRow("exact comparison")
        << QStringList{"a", "A", "A ", "A "} << QStringList{"a", "A", "A "};
    QTest::newRow("nothing") << QStringList{} << QStringList{};
}

void Tst_build::visibleLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, shown);
    QCOMPARE(ResultLog::visibleLines(lines), shown);
}

void Tst_build::logText()
{
    // Lines end at CR, CRLF or LF; every line shown ends with CRLF, the last one too.
    TestFixture fx;
    // The two Erro lines end differently, one with CR and one with LF, and are still seen as
    // repeats. The byte E3 is read as ANSI and gives the ã of the last line.
    const QString log =
        fx.write("saida.txt", "Build of 'A' succeeded.\r\n\r\nErro\rErro\nS\xE3o\r\n");
    QCOMPARE(ResultLog::logText(log), QString("Build of 'A' succeeded.\r\nErro\r\nSão\r\n"));
}

void Tst_build::missingLogPassesOut()
{
    TestFixture fx;
    // A log that cannot be read is reported by an exception and not by an empty text, which would
    // look like a log with nothing in it.
    QVERIFY_THROWS_EXCEPTION(MareldoError, ResultLog::logText(fx.path("saida.txt")));
}

// Jobs that wait for each other can never start: they end unbuilt instead of leaving the run
// waiting for ever, and the jobs around them build. A dependency named twice counts once.
void Tst_build::parallelJobsThatWaitForEachOther()
{
    TestFixture fx;
    const QString lib = project(fx, "Lib", "Lib.exe");
    const QString app = project(fx, "App", "App.exe");
    // The numbers are positions in this list. Jobs 1 and 2 name each other, so neither can become
    // ready. Job 3 names job 0 twice: if that counted as two waits, the single end of job 0 would
    // not release it.
    const QList<ParallelBuild::Job> jobs{{lib, {}, {}},
                                         {fx.path("X/P.vbp"), {2}, {}},
                                         {fx.path("Y/P.vbp"), {1}, {}},
                                         {app, {0, 0}, {}}};
    // Two compilers may run at a time, and each build has a limit of 10 s.
    ParallelBuild parallel(standin(), fx.log(), 2, 10s);
    QList<int> order;
    QStringList results;
    parallel.run(jobs, [&](int job, const ParallelBuild::Outcome& outcome) {
        order.append(job);
        // What a failure says, whether or not a compiler ran.
        results.append(outcome.result +
                       (outcome.result == StatusKey::Ok ? "" : " " + outcome.failure));
    });
    // Each job is told exactly once, and the two that could not start are told as well, so a
    // caller that counts outcomes reaches the end.
    QCOMPARE(order, (QList<int>{0, 1, 2, 3}));
    const QString never = "erro " + ParallelBuild::waitsForItselfText();
    QCOMPARE(results, (QStringList{"ok", never, never, "ok"}));
    // The two jobs that were built left their reports in the common log, and the two unbuilt ones
    // have no success there.
    QCOMPARE(fx.log().lines().filter("succeeded").size(), 2);
}

// A row whose dependency failed earlier in the batch is not built, as with several compilers:
// built against the old library it would hide the failure.
void Tst_build::batchLeavesDependentsOfAFailureUnbuilt()
{
    TestFixture fx;
    const QString base = project(fx, "Base", "Base.dll", "x = <STANDIN:FAIL>");
    fx.write("User/m.bas", "Attribute VB_Name = \"m\"\r\n", T);
    // The Reference line leads by a relative path to the first project, which makes this one
    // depend on it. Its own module has no failure marker, so it would build if it were tried.
    const QString user =
        fx.write("User/User.vbp",
                 "Type=OleDll\r\nReference=*\\A..\\Base\\P.vbp\r\nModule=m; m.bas\r\n"
                 "ExeName32=\"User.dll\"\r\n",
                 T);
    const QString solo = project(fx, "Solo", "Solo.exe");
    Batch b(fx, {base, user, solo});
    b.batch.sl_CompilaTudo();
    QCOMPARE(b.keys(), (QStringList{"erro+", "erro+", "ok"}));
    // The reason names the project that failed, by its full path, so that the row leads to the
    // real cause.
    QCOMPARE(b.rows.row(1).error, "Not built: " + base + " did not build");
    // No compiled file shows that the compiler was not started for this row, and the reason is
    // more than a label put on afterwards.
    QVERIFY(!QFile::exists(fx.path("User/User.dll")));
    QVERIFY(QFile::exists(fx.path("Solo/Solo.exe")));
    // A row left unbuilt counts among the failed. The three rows give 1 built and 2 failed.
    QCOMPARE(b.batch.summaryLine(), QString("1 built, 2 failed, 0 not decided"));
}

// Two projects that write the same compiled file would overwrite each other's output half-way:
// they are built one after the other, while a third builds beside them.
void Tst_build::jobsWritingOneFileNeverRunAtOnce()
{
#ifndef Q_OS_UNIX
    QSKIP("a shell script plays the compiler here");
#else
    TestFixture fx;
    // As the real compiler is started: /make PROJECT /out LOG. The folder above the project's
    // stands for its compiled file; a compiler that finds it taken notes the overlap.
    const QString script =
        fx.write("compiler.sh", "#!/bin/sh\nshared=$(dirname \"$(dirname \"$2\")\")\n"
                                "mkdir \"$shared/busy\" || echo \"$2\" >> \"" +
                                    fx.path("overlaps").toUtf8() +
                                    "\"\nsleep 0.3\nrmdir \"$shared/busy\"\n"
                                    "echo \"Build of 'P.exe' succeeded.\" >> \"$4\"\n");
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    CompilerCommand compiler;
    compiler.program = script;
    // The first two jobs share folder X, and their keys differ in letter case alone, so outputKey
    // must make them equal. With two compilers allowed, nothing but the key keeps them apart. The
    // third writes elsewhere and may run beside either.
    const QList<ParallelBuild::Job> jobs{
        {project(fx, "X/a", "P.exe"), {}, ParallelBuild::outputKey(fx.path("X/P.exe"))},
        {project(fx, "X/b", "P.exe"), {}, ParallelBuild::outputKey(fx.path("x/p.EXE"))},
        {project(fx, "Y/c", "P.exe"), {}, ParallelBuild::outputKey(fx.path("Y/P.exe"))}};
    // The script holds its folder for 0.3 s. Two builds started together for the same file would
    // thus meet there, and the second mkdir would fail and note it.
    ParallelBuild parallel(compiler, fx.log(), 2, 10s);
    QStringList results;
    parallel.run(
        jobs, [&](int, const ParallelBuild::Outcome& outcome) { results.append(outcome.result); });
    QCOMPARE(results, (QStringList{"ok", "ok", "ok"}));
    // The projects whose compilers found their compiled file taken.
    QFile overlaps(fx.path("overlaps"));
    // The file exists just when an overlap was noted, and its lines, the projects concerned, then
    // become the failure's message.
    QVERIFY2(!overlaps.exists(),
             overlaps.open(QIODevice::ReadOnly) ? overlaps.readAll().constData() : "");
#endif
}

// The tests show no window, so a core application without a GUI is enough. The include below is
// needed because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(Tst_build)
#include "tst_builder.moc"
