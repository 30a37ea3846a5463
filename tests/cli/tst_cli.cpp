#include "cli/CliApplication.h"
#include "RunningCompilers.h"
#include "SpecialFiles.h"
#include "TestFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTextStream>
#include <QtTest>

#ifndef Q_OS_WIN
#include <csignal>
#include <unistd.h>
#endif

namespace {

constexpr qint64 T = 1'700'000'000;

struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

CliRun runCli(const QStringList& arguments)
{
    CliRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.code =
        CliApplication::run(QStringList{QStringLiteral("mareldo-cli")} + arguments, out, err);
    out.flush();
    err.flush();
    return run;
}

QByteArray listFile(int count, const QStringList& paths)
{
    QByteArray text =
        "[DadosProjetos]\r\nCount=" + QByteArray::number(count) + "\r\n[Projetos]\r\n";
    for (int i = 0; i < paths.size(); ++i)
        text += QStringLiteral("prj%1=%2\r\n")
                    .arg(i + 1, 2, 10, QLatin1Char('0'))
                    .arg(paths[i])
                    .toUtf8();
    return text;
}

// Two projects: Ok up to date, Stale with a newer source.
void writeProjects(const TestFixture& fx)
{
    fx.write("Ok/Ok.vbp", "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"Ok.exe\"\r\n", T);
    fx.write("Ok/m.bas", "x", T);
    fx.write("Ok/Ok.exe", "MZ", T + 10);
    fx.write("Stale/Stale.vbp", "Type=Exe\r\nClass=C; c.cls\r\nExeName32=\"Stale.dll\"\r\n", T);
    fx.write("Stale/c.cls", "x", T + 20);
    fx.write("Stale/Stale.dll", "MZ", T + 10);
}

} // namespace

class Tst_cli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void statusPrintsOneLinePerProject();
    void statusJson();
    void statusUsesTheOutputLogFolderSetting();
    void listCountCases_data();
    void listCountCases();
    void badUsageAndUnreadableTargets_data();
    void badUsageAndUnreadableTargets();
    void unreadableProjectIsARow();
    void countBeyondTheFileIsBounded();
    void outputFilesMustBeRegularFiles_data();
    void outputFilesMustBeRegularFiles();
    void nameFailuresGoToStandardError();
    void findPrintsProjectsInSearchOrder();
    void helpAndVersion();
    void everyCommandAnswersHelp_data();
    void everyCommandAnswersHelp();
    void outputFilesNeverReplaceInputs_data();
    void outputFilesNeverReplaceInputs();
    void windowsListUnderAWinePrefix();
    void buildPrintsEachResultAndWritesJUnit();
    void twoRunsSharingALog();
    void interruptEndsTheCompilers_data();
    void interruptEndsTheCompilers();
    void buildSelectedOnly();
    void buildGoesOnAfterATimeoutOrMissingCompiler_data();
    void buildGoesOnAfterATimeoutOrMissingCompiler();
    void buildUsage_data();
    void buildUsage();
    void orderPrintsWhatEachProjectWaitsFor();
    void orderReportsCyclesAndDuplicates_data();
    void orderReportsCyclesAndDuplicates();
    void buildByReferencesBuildsLibrariesFirst();
    void groupIsATarget();
    void cascadeNamesTheDependency();
    void parallelBuildsKeepTheOrderOfTheLog();
    void parallelBuildLeavesDependentsOfAFailureUnbuilt();
    void parallelNameFailuresNameTheirProject();
    void parallelReportsReachTheLogWhole();
    void parallelBuildGoesOnWhenTheLogIsFull();
    void planLevelsAndShards();
};

namespace {

// A stale project at NAME/NAME.vbp building NAME.dll, with the reference lines given.
QString writeLinked(const TestFixture& fx, const QString& name, const QStringList& references = {})
{
    fx.write(name + "/m.bas", "x", T + 20);
    fx.write(name + "/" + name + ".dll", "MZ", T + 10);
    QStringList lines{"Type=OleDll", "Module=M; m.bas", "ExeName32=\"" + name + ".dll\""};
    lines += references;
    return fx.write(name + "/" + name + ".vbp", lines.join("\r\n").toUtf8() + "\r\n", T);
}

// Runs with the stand-in (or another program) as the compiler.
CliRun runWithCompiler(const QString& compiler, const QStringList& arguments)
{
    const QByteArray old = qgetenv("MARELDO_VB6");
    qputenv("MARELDO_VB6", compiler.toUtf8());
    CliRun run = runCli(arguments);
    qputenv("MARELDO_VB6", old);
    return run;
}

} // namespace

void Tst_cli::buildPrintsEachResultAndWritesJUnit()
{
    TestFixture fx;
    writeProjects(fx);
    fx.write("Bad/Bad.vbp", "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"Bad.exe\"\r\n", T);
    fx.write("Bad/m.bas", "x = <STANDIN:FAIL>\r\n", T);
    const QString list = fx.write(
        "l.vbc",
        listFile(3, {fx.path("Ok/Ok.vbp"), fx.path("Bad/Bad.vbp"), fx.path("Stale/Stale.vbp")}));
    const CliRun run = runWithCompiler(VB6_STANDIN, {"build", "--log", fx.path("saida.txt"), list});
    QCOMPARE(run.code, 1);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith("ok\tno\tEXE\tOk.vbp\t"));
    QVERIFY(lines[1].startsWith("erro\tyes\tEXE\tBad.vbp\t"));
    QVERIFY(lines[2].startsWith("ok\tno\tDLL\tStale.vbp\t"));

    // A report that cannot be written is said before anything is built, with exit code 2.
    const CliRun nowhere = runWithCompiler(VB6_STANDIN, {"build", "--log", fx.path("saida.txt"),
                                                         "--junit", fx.path("no/junit.xml"), list});
    QCOMPARE(nowhere.code, 2);
    QCOMPARE(nowhere.out, QString());
    QVERIFY(nowhere.err.contains(fx.path("no")));

    const CliRun again = runWithCompiler(VB6_STANDIN, {"build", "--log", fx.path("saida.txt"),
                                                       "--junit", fx.path("junit.xml"), list});
    QCOMPARE(again.code, 1);
    QFile report(fx.path("junit.xml"));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(report.readAll());
    QVERIFY(xml.contains("<testsuite name=\"mareldo\" tests=\"3\" failures=\"1\""));
    QVERIFY(xml.contains("name=\"Bad.vbp\""));
    QVERIFY(xml.contains("Compile Error in File '" +
                         QDir::toNativeSeparators(fx.path("Bad/m.bas")) +
                         "', Line 0 : Syntax error"));
    QVERIFY(xml.contains("message=\"" + QDir::toNativeSeparators(fx.path("Bad/m.bas")) +
                         ":1: Syntax error\""));
    QCOMPARE(xml.count("<failure"), 1);

    // A disk too full for the report: the old report stays, the run says so and ends with 2.
    {
        const FailingWrites full(fx.path("junit.xml"), xml.toUtf8().size() / 2);
        const CliRun cut = runWithCompiler(VB6_STANDIN, {"build", "--log", fx.path("saida.txt"),
                                                         "--junit", fx.path("junit.xml"), list});
        QCOMPARE(cut.code, 2);
        QVERIFY2(cut.err.contains(fx.path("junit.xml") + ": "), qPrintable(cut.err));
    }
    QFile same(fx.path("junit.xml"));
    QVERIFY(same.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(same.readAll()), xml);

    // Everything built: exit code 0.
    const CliRun good = runWithCompiler(
        VB6_STANDIN, {"build", "--log", fx.path("saida.txt"), fx.path("Ok/Ok.vbp")});
    QCOMPARE(good.code, 0);
}

void Tst_cli::twoRunsSharingALog()
{
    // Two build servers' jobs share the default log. The first one's build fails slowly; the
    // second builds a project with the same compiled-file name meanwhile. Without a lock the
    // second deleted the log and wrote its success, which the first then read as its own.
    TestFixture fx;
    fx.write("Slow/P.vbp", "Type=Exe\r\nModule=m; m.bas\r\nExeName32=\"P.exe\"\r\n", T);
    fx.write("Slow/m.bas", "<STANDIN:SLEEP=2000> <STANDIN:FAIL>\r\n", T);
    fx.write("Quick/P.vbp", "Type=Exe\r\nModule=m; m.bas\r\nExeName32=\"P.exe\"\r\n", T);
    fx.write("Quick/m.bas", "x\r\n", T);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MARELDO_VB6", VB6_STANDIN);
    const auto start = [&](QProcess& run, const QString& project) {
        run.setProcessEnvironment(environment);
        run.start(MARELDO_CLI, {"build", "--log", fx.path("saida.txt"), fx.path(project)});
        QVERIFY(run.waitForStarted());
    };
    QProcess first;
    QProcess second;
    start(first, "Slow/P.vbp");
    QTRY_VERIFY(QFile::exists(fx.path("saida.txt.lock")));
    start(second, "Quick/P.vbp");
    QVERIFY(first.waitForFinished(30000));
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(first.exitCode(), 1);
    QVERIFY(first.readAllStandardOutput().startsWith("erro\t"));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAllStandardOutput().startsWith("ok\t"));
    // (A Windows console ends the line with CRLF.)
    QCOMPARE(QString::fromUtf8(second.readAllStandardError()).remove('\r'),
             "mareldo-cli build: waiting for another Mareldo using " + fx.path("saida.txt") + "\n");
    QVERIFY(!QFile::exists(fx.path("saida.txt.lock")));
}

void Tst_cli::interruptEndsTheCompilers_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("interrupt");
    QTest::newRow("one compiler, Ctrl+C") << 1 << int(SIGINT);
    QTest::newRow("two compilers, a build server cancelling") << 2 << int(SIGTERM);
}

// A build server cancels a job, or its user presses Ctrl+C: the compilers it started end with
// it, rather than running on with the projects' files open, and the log is free again.
void Tst_cli::interruptEndsTheCompilers()
{
#ifdef Q_OS_WIN
    QSKIP("Windows ends a program's compilers through its job object");
#else
    QFETCH(int, jobs);
    QFETCH(int, interrupt);
    TestFixture fx;
    for (const QString name : {"A", "B"}) {
        fx.write(name + "/m.bas", "' STANDIN:HANG", T);
        fx.write(name + "/P.vbp",
                 "Type=Exe\r\nModule=m; m.bas\r\nExeName32=\"" + name.toUtf8() + ".exe\"\r\n", T);
    }
    const auto compilers = [&fx] { return runningCompilers(fx.root()); };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MARELDO_VB6", VB6_STANDIN);
    QProcess run;
    run.setProcessEnvironment(environment);
    // As a terminal's foreground job has it, whatever this test inherited (a background job
    // ignores Ctrl+C).
    run.setChildProcessModifier([interrupt] { ::signal(interrupt, SIG_DFL); });
    run.start(MARELDO_CLI, {"build", "--jobs", QString::number(jobs), "--log", fx.path("saida.txt"),
                            fx.path("A/P.vbp"), fx.path("B/P.vbp")});
    QVERIFY(run.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(compilers(), jobs, 60000);
    ::kill(static_cast<pid_t>(run.processId()), interrupt);
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitStatus(), QProcess::CrashExit);
    QCOMPARE(run.exitCode(), interrupt);
    QCOMPARE(QString::fromUtf8(run.readAllStandardError()),
             "mareldo-cli build: interrupted; the compilers it started were ended\n");
    QCOMPARE(compilers(), 0);
    QVERIFY(!QFile::exists(fx.path("saida.txt.lock")));
#endif
}

void Tst_cli::buildSelectedOnly()
{
    TestFixture fx;
    writeProjects(fx);
    const QString list =
        fx.write("l.vbc", listFile(2, {fx.path("Ok/Ok.vbp"), fx.path("Stale/Stale.vbp")}));
    const CliRun run = runWithCompiler(
        VB6_STANDIN, {"build", "--selected", "--json", "--log", fx.path("saida.txt"), list});
    QCOMPARE(run.code, 0);
    const QJsonArray projects =
        QJsonDocument::fromJson(run.out.toUtf8()).object()["projects"].toArray();
    QCOMPARE(projects.size(), 2);
    QCOMPARE(projects[0].toObject()["status"].toString(), QString("nao_prec_compilar"));
    QCOMPARE(projects[1].toObject()["status"].toString(), QString("ok"));
    QCOMPARE(projects[1].toObject()["checked"].toBool(), false);
    // Only built projects carry what the compiler said.
    QVERIFY(!projects[0].toObject().contains("exitCode"));
    QCOMPARE(projects[1].toObject()["exitCode"].toInt(), 0);
    QCOMPARE(projects[1].toObject()["errors"].toArray(), QJsonArray());

    fx.write("Stale/c.cls", "x = <STANDIN:FAIL>\r\n", T + 30);
    const CliRun failed =
        runWithCompiler(VB6_STANDIN, {"build", "--json", "--log", fx.path("saida.txt"),
                                      fx.path("Stale/Stale.vbp")});
    QCOMPARE(failed.code, 1);
    const QJsonObject bad =
        QJsonDocument::fromJson(failed.out.toUtf8()).object()["projects"].toArray()[0].toObject();
    QCOMPARE(bad["exitCode"].toInt(), 1);
    const QJsonObject error = bad["errors"].toArray()[0].toObject();
    QCOMPARE(error["kind"].toString(), QString("compile"));
    QCOMPARE(error["message"].toString(), QString("Syntax error"));
    QCOMPARE(bad["error"].toString().section(": ", -1), QString("Syntax error"));
}

void Tst_cli::buildGoesOnAfterATimeoutOrMissingCompiler_data()
{
    QTest::addColumn<QString>("jobs");
    QTest::newRow("one compiler") << "1";
    QTest::newRow("two compilers") << "2";
}

void Tst_cli::buildGoesOnAfterATimeoutOrMissingCompiler()
{
    QFETCH(QString, jobs);
    TestFixture fx;
    writeProjects(fx);
    fx.write("Hang/Hang.vbp", "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"Hang.exe\"\r\n", T);
    fx.write("Hang/m.bas", "' STANDIN:HANG\r\n", T);
    const QString list =
        fx.write("l.vbc", listFile(2, {fx.path("Hang/Hang.vbp"), fx.path("Ok/Ok.vbp")}));
    const CliRun run = runWithCompiler(VB6_STANDIN, {"build", "--jobs", jobs, "--timeout", "3",
                                                     "--log", fx.path("saida.txt"), list});
    QCOMPARE(run.code, 1);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith("erro\tyes"));
    QVERIFY(lines[0].endsWith("\tTimeout"));
    QVERIFY(lines[1].startsWith("ok\tno"));

    const CliRun missing = runWithCompiler(
        fx.path("no/vb6.exe"), {"build", "--jobs", jobs, "--log", fx.path("saida.txt"), list});
    QCOMPARE(missing.code, 1);
    QCOMPARE(missing.out.count("\tFile not found\n"), 2);
}

void Tst_cli::buildUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("timeout not a number")
        << QStringList{"build", "--timeout", "soon", "x.vbp"} << "--timeout";
    QTest::newRow("timeout zero") << QStringList{"build", "--timeout", "0", "x.vbp"} << "--timeout";
    QTest::newRow("timeout not finite")
        << QStringList{"build", "--timeout", "inf", "x.vbp"} << "--timeout";
    QTest::newRow("timeout not a number either")
        << QStringList{"build", "--timeout", "nan", "x.vbp"} << "--timeout";
    QTest::newRow("no target") << QStringList{"build", "--selected"} << "no target";
    QTest::newRow("no compilers") << QStringList{"build", "--jobs", "0", "x.vbp"} << "--jobs";
    QTest::newRow("compilers not a number")
        << QStringList{"build", "--jobs", "two", "x.vbp"} << "--jobs";
    QTest::newRow("shard without level")
        << QStringList{"build", "--shard", "1/2", "x.vbp"} << "--shard goes with --level";
    QTest::newRow("shard past its count")
        << QStringList{"build", "--level", "0", "--shard", "3/2", "x.vbp"} << "--shard takes";
    QTest::newRow("shard not a fraction")
        << QStringList{"build", "--level", "0", "--shard", "1", "x.vbp"} << "--shard takes";
    QTest::newRow("negative level") << QStringList{"build", "--level", "-1", "x.vbp"} << "--level";
    QTest::newRow("cascade without selected")
        << QStringList{"build", "--cascade", "x.vbp"} << "--cascade goes with --selected";
    QTest::newRow("unknown order")
        << QStringList{"build", "--order", "alphabet", "x.vbp"} << "--order";
    QTest::newRow("missing target") << QStringList{"build", "/nowhere/x.vbc"} << "File not found";
}

void Tst_cli::buildUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const CliRun run = runWithCompiler(VB6_STANDIN, arguments);
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
}

void Tst_cli::statusPrintsOneLinePerProject()
{
    TestFixture fx;
    writeProjects(fx);
    const QString list = fx.write(
        "demo.vbc",
        listFile(3, {fx.path("Ok/Ok.vbp"), fx.path("Stale/Stale.vbp"), fx.path("Gone/Gone.vbp")}));
    // A log left by an earlier run is deleted first.
    const QString log = fx.write("out/saida.txt", "old line\r\n");

    const CliRun run = runCli({"status", "--log", log, list, fx.path("stale/STALE.VBP")});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.err, QString());
    const QStringList expected = {
        "nao_prec_compilar\tno\tEXE\tOk.vbp\t" + fx.path("Ok/Ok.vbp") + "\t",
        "compilavel\tyes\tDLL\tStale.vbp\t" + fx.path("Stale/Stale.vbp") + "\t",
        "nao_verificado\tno\t\t\t" + fx.path("Gone/Gone.vbp") + "\t",
        "compilavel\tyes\tDLL\tStale.vbp\t" + fx.path("stale/STALE.VBP") + "\t",
    };
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts), expected);
    QVERIFY(!QFile::exists(log));
}

void Tst_cli::statusJson()
{
    TestFixture fx;
    writeProjects(fx);
    fx.write("Novo/Novo.vbp", "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"Novo.exe\"\r\n", T);
    fx.write("Novo/m.bas", "x", T);
    const QString list =
        fx.write("demo.vbc", listFile(2, {fx.path("Stale/Stale.vbp"), fx.path("Novo/Novo.vbp")}));
    const CliRun run = runCli({"status", "--json", "--log", fx.path("saida.txt"), list});
    QCOMPARE(run.code, 0);

    QJsonParseError error;
    const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray projects = document["projects"].toArray();
    QCOMPARE(projects.size(), 2);
    const QString missing =
        "Arquivo " + QDir::toNativeSeparators(fx.path("Novo/Novo.exe")) + " não existe.";
    QCOMPARE(projects[0].toObject(), (QJsonObject{{"path", fx.path("Stale/Stale.vbp")},
                                                  {"name", "Stale.vbp"},
                                                  {"status", "compilavel"},
                                                  {"checked", true},
                                                  {"type", "DLL"},
                                                  {"error", ""}}));
    QCOMPARE(projects[1].toObject()["status"].toString(), QString("nao_verificado"));
    QCOMPARE(projects[1].toObject()["error"].toString(), missing);
    QCOMPARE(document["log"].toArray(), QJsonArray{missing});
}

void Tst_cli::statusUsesTheOutputLogFolderSetting()
{
    TestFixture fx;
    fx.write("Novo/Novo.vbp", "Type=Exe\r\nExeName32=\"Novo.exe\"\r\n", T);
    const QByteArray old = qgetenv("MARELDO_OUTPUT_DIR");
    qputenv("MARELDO_OUTPUT_DIR", fx.mkdir("logs").toUtf8());
    const CliRun run = runCli({"status", fx.path("Novo/Novo.vbp")});
    qputenv("MARELDO_OUTPUT_DIR", old);
    QCOMPARE(run.code, 0);
    QFile log(fx.path("logs/saida.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log is Windows text: Windows-1252 and CRLF.
    QCOMPARE(log.readAll(), "Arquivo " +
                                QDir::toNativeSeparators(fx.path("Novo/Novo.exe")).toUtf8() +
                                " n\xE3o existe.\r\n");
}

void Tst_cli::listCountCases_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("paths"); // the path column of each line, in order
    QTest::addColumn<QString>("error");

    const QString a = QStringLiteral("/nowhere/a.vbp");
    const QString b = QStringLiteral("/nowhere/b.vbp");
    QTest::newRow("keys beyond the count ignored")
        << listFile(1, {a, b}) << 0 << QStringList{a} << "";
    QTest::newRow("missing key reads ERRO")
        << QByteArray("[dadosprojetos]\ncount = "
                      "3\n[PROJETOS]\nprj01=/nowhere/a.vbp\nprj03=/nowhere/b.vbp\n")
        << 0 << QStringList{a, "ERRO", b} << "";
    QTest::newRow("negative count") << listFile(-5, {a}) << 0 << QStringList{} << "";
    QTest::newRow("count a little too high reads ERRO")
        << listFile(3, {a}) << 0 << QStringList{a, "ERRO", "ERRO"} << "";
    QTest::newRow("empty file is an empty list") << QByteArray() << 0 << QStringList{} << "";
    QTest::newRow("no count stored is not a list")
        << QByteArray("[Projetos]\nprj01=/x.vbp\n") << 2 << QStringList{} << "not a project list";
    QTest::newRow("count not a number")
        << QByteArray("[DadosProjetos]\nCount=abc\n") << 2 << QStringList{} << "Type mismatch";
    // The window writes such paths itself from a deep folder: they are read whole.
    QTest::newRow("value of 300 characters read whole")
        << listFile(1, {"/" + QString(299, 'p')}) << 0 << QStringList{"/" + QString(299, 'p')}
        << "";
    QTest::newRow("not an INI file") << QByteArray("\x7F"
                                                   "ELF\0\0\x01\xFF",
                                                   8)
                                     << 2 << QStringList{} << "not a project list";
    const QString utf16 = QStringLiteral("[DadosProjetos]\r\nCount=1\r\n[Projetos]\r\n"
                                         "prj01=/nowhere/S\u00e3o.vbp\r\n");
    QTest::newRow("UTF-16 list with a byte order mark")
        << QByteArray("\xFF\xFE") +
               QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2)
        << 0 << QStringList{"/nowhere/São.vbp"} << "";
}

void Tst_cli::listCountCases()
{
    QFETCH(QByteArray, list);
    QFETCH(int, code);
    QFETCH(QStringList, paths);
    QFETCH(QString, error);
    TestFixture fx;
    const QString file = fx.write("list.vbc", list);
    const CliRun run = runCli({"status", "--log", fx.path("saida.txt"), file});
    QCOMPARE(run.code, code);
    QStringList shown;
    for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts))
        shown.append(line.section('\t', 4, 4));
    QCOMPARE(shown, paths);
    QVERIFY(run.err.contains(error));
    // Reading a list never writes to it.
    QFile again(file);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), list);
}

void Tst_cli::badUsageAndUnreadableTargets_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    QTest::newRow("no command") << QStringList{} << "no command";
    QTest::newRow("unknown command") << QStringList{"compile"} << "unknown command";
    QTest::newRow("no target") << QStringList{"status", "--json"} << "no target";
    QTest::newRow("unknown option") << QStringList{"status", "--fast", "x.vbc"} << "fast";
    QTest::newRow("missing list")
        << QStringList{"status", "/nowhere/x.vbc"}
        << "mareldo-cli status: could not read /nowhere/x.vbc: File not found";
    QTest::newRow("missing project") << QStringList{"status", "/nowhere/x.vbp"} << "File not found";
    QTest::newRow("folder as target") << QStringList{"status", "/tmp"} << "/tmp";
    QTest::newRow("a file that is neither project nor list")
        << QStringList{"status", "README.md"}
        << "not a project (.vbp), group (.vbg) or list (.vbc) file";
    QTest::newRow("list that is a link to an endless device")
        << QStringList{"status", "%/zero.vbc"} << "zero.vbc: not a file";
    QTest::newRow("list that is a pipe")
        << QStringList{"status", "%/pipe.vbc"} << "could not read %/pipe.vbc: not a file";
    QTest::newRow("find without folder") << QStringList{"find"} << "one folder";
    QTest::newRow("find on a missing folder")
        << QStringList{"find", "/nowhere"} << "Path not found";
    QTest::newRow("unknown option of build") << QStringList{"build", "--fast", "x.vbc"} << "'fast'";
    QTest::newRow("unknown option of order") << QStringList{"order", "--fast", "x.vbc"} << "'fast'";
    QTest::newRow("unknown option of plan") << QStringList{"plan", "-x", "x.vbc"} << "'x'";
    QTest::newRow("unknown option of find") << QStringList{"find", "--fast", "/tmp"} << "'fast'";
}

void Tst_cli::badUsageAndUnreadableTargets()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    TestFixture fx;
    QVERIFY(makeEndlessLink(fx.path("zero.vbc")));
    QVERIFY(makePipe(fx.path("pipe.vbc")));
    for (QString& argument : arguments)
        argument.replace("%", fx.root());
    const CliRun run = runCli(arguments);
    QCOMPARE(run.code, 2);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(run.err.contains(error.replace("%", fx.root())), qPrintable(run.err));
}

void Tst_cli::unreadableProjectIsARow()
{
    // A project that cannot be read (here one whose read fails and a pipe, which used to block
    // the run forever) is a row with its reason; the rest of the list is still analysed and the
    // run ends with 1.
#ifdef Q_OS_WIN
    QSKIP("pipes and /proc are POSIX facts; test_listcommands refuses a folder as a list");
#endif
    if (!QFileInfo::exists("/proc/self/mem"))
        QSKIP("needs /proc");
    TestFixture fx;
    writeProjects(fx);
    const QString pipe = fx.path("Pipe.vbp");
    QVERIFY(makePipe(pipe));
    const QString list = fx.write("l.vbc", listFile(4, {fx.path("Ok/Ok.vbp"), "/proc/self/mem",
                                                        pipe, fx.path("Stale/Stale.vbp")}));
    const CliRun run = runCli({"status", "--log", fx.path("saida.txt"), list});
    QCOMPARE(run.code, 1);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[1], "nao_verificado\tno\t\tmem\t/proc/self/mem\tInput/output error Arq: "
                       "/proc/self/mem");
    QCOMPARE(lines[2], "nao_verificado\tno\t\tPipe.vbp\t" + pipe + "\tnot a file Arq: " + pipe);
    QVERIFY(lines[3].startsWith("compilavel\t"));
}

void Tst_cli::countBeyondTheFileIsBounded()
{
    // A count the file could not hold costs no more than the file's size, and the log says so.
    TestFixture fx;
    const QByteArray text = listFile(2147483647, {"/nowhere/a.vbp"});
    const QString list = fx.write("l.vbc", text);
    const CliRun run = runCli({"status", "--json", "--log", fx.path("saida.txt"), list});
    QCOMPARE(run.code, 0);
    const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8()).object();
    const QJsonArray projects = document["projects"].toArray();
    QVERIFY(!projects.isEmpty());
    QVERIFY(projects.size() <= text.size());
    QCOMPARE(projects[0].toObject()["path"].toString(), QString("/nowhere/a.vbp"));
    QCOMPARE(projects[1].toObject()["path"].toString(), QString("ERRO"));
    const QJsonArray log = document["log"].toArray();
    QCOMPARE(log.size(), 1);
    QVERIFY2(log[0].toString().contains("Count=2147483647"), qPrintable(log[0].toString()));
}

void Tst_cli::outputFilesMustBeRegularFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
#ifndef Q_OS_WIN // Windows has no device among its files
    QTest::newRow("log on a device")
        << QStringList{"status", "--log", "/dev/null", "%1"}
        << "mareldo-cli status: could not write the output log to /dev/null: not a regular file\n";
#endif
    QTest::newRow("log on a folder")
        << QStringList{"status", "--log", "%d", "%1"}
        << "mareldo-cli status: could not write the output log to %d: not a regular file\n";
    QTest::newRow("log in a missing folder")
        << QStringList{"build", "--log", "%d/no/saida.txt", "%1"}
        << "mareldo-cli build: could not write the output log to %d/no/saida.txt: the folder "
           "%d/no does not exist\n";
#ifndef Q_OS_WIN
    QTest::newRow("report on a device")
        << QStringList{"build", "--junit", "/dev/null", "%1"}
        << "mareldo-cli build: could not write the JUnit report to /dev/null: not a regular file\n";
#endif
    QTest::newRow("report in a missing folder")
        << QStringList{"build", "--junit", "%d/no/r.xml", "%1"}
        << "mareldo-cli build: could not write the JUnit report to %d/no/r.xml: the folder %d/no "
           "does not exist\n";
#ifndef Q_OS_WIN // permission bits; root may write anything
    if (::geteuid() != 0) {
        QTest::newRow("log that is read-only")
            << QStringList{"build", "--log", "%d/locked/saida.txt", "%1"}
            << "mareldo-cli build: could not write the output log to %d/locked/saida.txt: the "
               "file is read-only\n";
        QTest::newRow("report in a read-only folder")
            << QStringList{"build", "--junit", "%d/locked/r.xml", "%1"}
            << "mareldo-cli build: could not write the JUnit report to %d/locked/r.xml: the "
               "folder %d/locked cannot be written\n";
    }
#endif
}

void Tst_cli::outputFilesMustBeRegularFiles()
{
    // Deleting the log or replacing the report must never reach a device or a folder: as root
    // that deleted /dev/null.
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    TestFixture fx;
    writeProjects(fx);
#ifndef Q_OS_WIN
    fx.write("locked/saida.txt", "old");
    QVERIFY(QFile::setPermissions(fx.path("locked/saida.txt"), QFile::ReadOwner));
    QVERIFY(QFile::setPermissions(fx.path("locked"), QFile::ReadOwner | QFile::ExeOwner));
    const auto unlock = qScopeGuard([&fx] {
        QFile::setPermissions(fx.path("locked"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
#endif
    for (QString& argument : arguments)
        argument.replace("%1", fx.path("Ok/Ok.vbp")).replace("%d", fx.root());
    const CliRun run = runWithCompiler(VB6_STANDIN, arguments);
    QCOMPARE(run.code, 2);
    QCOMPARE(run.out, QString());
    // Said before anything is analysed or built: the one line on standard error.
    QCOMPARE(run.err, error.replace("%d", fx.root()));
#ifndef Q_OS_WIN
    QVERIFY(QFileInfo("/dev/null").exists() && !QFileInfo("/dev/null").isFile());
#endif
    QVERIFY(QFileInfo(fx.root()).isDir());
}

void Tst_cli::nameFailuresGoToStandardError()
{
#ifdef Q_OS_WIN
    QSKIP("every drive letter is a name on Windows: test_windows finds an empty one missing");
#endif
    // Path32 on a drive the Wine prefix does not map: the name cannot be made absolute.
    TestFixture fx;
    const QByteArray old = qgetenv("WINEPREFIX");
    qputenv("WINEPREFIX", fx.mkdir("empty-prefix").toUtf8());
    const QString vbp =
        fx.write("P/P.vbp", "Type=Exe\r\nExeName32=\"P.exe\"\r\nPath32=\"Q:\\out\"\r\n");
    const CliRun run = runCli({"status", "--log", fx.path("saida.txt"), vbp});
    qputenv("WINEPREFIX", old);
    QCOMPARE(run.code, 0);
    QCOMPARE(run.err, "mareldo-cli: " + vbp + ": Device unavailable\n");
    QVERIFY(run.out.startsWith("nao_prec_compilar\tno\t\tP.vbp"));
}

void Tst_cli::findPrintsProjectsInSearchOrder()
{
    TestFixture fx;
    for (const char* name :
         {"b/B.vbp", "a/A.VBP", "a/x/X.vbp", "Top.vbp", "a/G.vbg", "a/A.vbp.bak"})
        fx.write(QString::fromLatin1(name), "x");
    const CliRun run = runCli({"find", fx.root()});
    QCOMPARE(run.code, 0);
    const QString r = fx.root() + '/';
    QCOMPARE(run.out, r + "Top.vbp\n" + r + "a/A.VBP\n" + r + "a/x/X.vbp\n" + r + "b/B.vbp\n");
}

void Tst_cli::windowsListUnderAWinePrefix()
{
    // A list written on Windows opens where its drive holds the same tree: under Wine through a
    // prefix whose C: is that tree, on Windows on the drive itself.
    TestFixture fx;
#ifdef Q_OS_WIN
    const QString c = QDir::toNativeSeparators(fx.path("prefix/drive_c"));
#else
    const QString c = "C:";
    fx.mkdir("prefix/dosdevices");
    QVERIFY(QFile::link("../drive_c", fx.path("prefix/dosdevices/c:")));
#endif
    fx.write("prefix/drive_c/Fontes/Cadastro/Cadastro.vbp",
             "Type=Exe\r\nForm=frmMain.frm\r\nModule=Dados; "
             "..\\Comum\\Dados.bas\r\nExeName32=\"Cadastro.exe\"\r\n"
             "Path32=\"" +
                 c.toUtf8() + "\\Saida\"\r\n",
             T);
    fx.write("prefix/drive_c/Fontes/Cadastro/frmMain.frm", "x", T);
    fx.write("prefix/drive_c/Fontes/Comum/Dados.bas", "x", T + 20);
    fx.write("prefix/drive_c/Saida/Cadastro.exe", "MZ", T + 10);
    const QString list =
        fx.write("lista.vbc", "[DadosProjetos]\r\nCount=1\r\n[Projetos]\r\nprj01=" + c.toUtf8() +
                                  "\\Fontes\\Cadastro\\Cadastro.vbp\r\n");
    const QByteArray old = qgetenv("WINEPREFIX");
    qputenv("WINEPREFIX", fx.path("prefix").toUtf8());
    const CliRun run = runCli({"status", "--log", fx.path("saida.txt"), list});
    qputenv("WINEPREFIX", old);
    if (old.isNull())
        qunsetenv("WINEPREFIX");
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out,
             "compilavel\tyes\tEXE\tCadastro.vbp\t" + c + "\\Fontes\\Cadastro\\Cadastro.vbp\t\n");
    QVERIFY(!QFile::exists(fx.path("saida.txt")));
}

void Tst_cli::helpAndVersion()
{
    const CliRun help = runCli({"--help"});
    QCOMPARE(help.code, 0);
    QVERIFY(help.out.contains("status [--json] [--log FILE] [--cascade] TARGET..."));
    QVERIFY(help.out.contains("order [--json] TARGET..."));
    const CliRun version = runCli({"--version"});
    QCOMPARE(version.code, 0);
    QCOMPARE(version.out, QStringLiteral("mareldo-cli %1\n").arg(MARELDO_VERSION));
}

void Tst_cli::everyCommandAnswersHelp_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QStringList>("options"); // as the help spells each, before its description
    const QList<std::pair<QString, QStringList>> commands{
        {"status", {"--json", "--log FILE", "--cascade"}},
        {"build",
         {"--selected", "--cascade", "--json", "--junit FILE", "--log FILE", "--timeout SECONDS",
          "--order list|references", "--jobs N", "--level K", "--shard I/N"}},
        {"order", {"--json"}},
        {"plan", {"--json"}},
        {"find", {}},
    };
    for (const auto& [command, options] : commands) {
        for (const char* flag : {"--help", "-h"})
            QTest::addRow("%s %s", qPrintable(command), flag) << command << flag << options;
    }
}

// A command asked for its help shows it and starts nothing: given a log and a stale project, the
// log stays as it was and nothing is analysed or built.
void Tst_cli::everyCommandAnswersHelp()
{
    QFETCH(QString, command);
    QFETCH(QString, flag);
    QFETCH(QStringList, options);
    TestFixture fx;
    writeProjects(fx);
    const QString log = fx.write("saida.txt", "old\r\n", T);
    const QString list = fx.write("l.vbc", listFile(1, {fx.path("Stale/Stale.vbp")}));
    QStringList arguments{command};
    if (command == "status" || command == "build")
        arguments += {"--log", log};
    arguments += {flag, command == "find" ? fx.root() : list};
    const CliRun run = runWithCompiler(VB6_STANDIN, arguments);
    QCOMPARE(run.code, 0);
    QCOMPARE(run.err, QString());
    QVERIFY2(run.out.startsWith("mareldo-cli " + command + " "), qPrintable(run.out));
    const QStringList lines = run.out.split('\n');
    for (const QString& option : options + QStringList{"-h, --help"}) {
        const QRegularExpression described("^  " + QRegularExpression::escape(option) + "  +\\S");
        QVERIFY2(lines.filter(described).size() == 1, qPrintable(option + " in:\n" + run.out));
    }
    // The program's help shows the same synopsis.
    const QString synopsis = lines.first().mid(QStringLiteral("mareldo-cli ").size());
    QVERIFY2(runCli({"--help"}).out.contains("\n  " + synopsis + "\n"), qPrintable(synopsis));

    QFile kept(log);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old\r\n"));
    QCOMPARE(QFileInfo(fx.path("Stale/Stale.dll")).lastModified(),
             QDateTime::fromSecsSinceEpoch(T + 10));
}

void Tst_cli::outputFilesNeverReplaceInputs_data()
{
    QTest::addColumn<QStringList>("arguments"); // "%" is the fixture's folder
    QTest::addColumn<QString>("outputDir");     // the default log's folder, "" for the usual one
    QTest::addColumn<QString>("kept");          // a file the run must leave as it was
    QTest::addColumn<QStringList>("named");     // what the refusal names; none: the run goes on

    QTest::newRow("log is the list")
        << QStringList{"status", "--log", "%/l.vbc", "%/l.vbc"} << ""
        << "l.vbc" << QStringList{"output log %/l.vbc", "target %/l.vbc"};
    QTest::newRow("log is the list spelled otherwise")
        << QStringList{"build", "--log", "%/./L.VBC", "%/l.vbc"} << ""
        << "l.vbc" << QStringList{"output log %/./L.VBC", "target %/l.vbc"};
#ifndef Q_OS_WIN
    QTest::newRow("log is a link to the list")
        << QStringList{"status", "--log", "%/link.vbc", "%/l.vbc"} << ""
        << "l.vbc" << QStringList{"output log %/link.vbc", "target %/l.vbc"};
#endif
    QTest::newRow("log is a project of the list")
        << QStringList{"status", "--log", "%/P/p.VBP", "%/l.vbc"} << ""
        << "P/P.vbp" << QStringList{"output log %/P/p.VBP", "project %/P/P.vbp of %/l.vbc"};
    QTest::newRow("log is the project built")
        << QStringList{"build", "--log", "%/P/P.vbp", "%/P/P.vbp"} << ""
        << "P/P.vbp" << QStringList{"output log %/P/P.vbp", "target %/P/P.vbp"};
    QTest::newRow("report is the list")
        << QStringList{"build", "--log", "%/saida.txt", "--junit", "%/l.vbc", "%/l.vbc"} << ""
        << "l.vbc" << QStringList{"JUnit report %/l.vbc", "target %/l.vbc"};
    QTest::newRow("report is the log")
        << QStringList{"build", "--log", "%/out.txt", "--junit", "%/OUT.txt", "%/P/P.vbp"} << ""
        << "out.txt" << QStringList{"JUnit report %/OUT.txt", "output log %/out.txt"};
    QTest::newRow("report is the default log")
        << QStringList{"build", "--junit", "%/logs/saida.txt", "%/P/P.vbp"} << "%/logs"
        << "logs/saida.txt"
        << QStringList{"JUnit report %/logs/saida.txt", "output log %/logs/saida.txt"};
    QTest::newRow("report is a project of a group")
        << QStringList{"build", "--log", "%/saida.txt", "--junit", "%/Q/Q.vbp", "%/g.vbg"} << ""
        << "Q/Q.vbp" << QStringList{"JUnit report %/Q/Q.vbp", "of %/g.vbg"};
    QTest::newRow("log and report beside the list")
        << QStringList{"build", "--log", "%/saida.txt", "--junit", "%/junit.xml", "%/l.vbc"} << ""
        << "l.vbc" << QStringList{};
}

// A log is deleted and a report replaced: neither may be a file the run reads, nor the other one.
// The refusal comes before anything is deleted or written.
void Tst_cli::outputFilesNeverReplaceInputs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, outputDir);
    QFETCH(QString, kept);
    QFETCH(QStringList, named);
    TestFixture fx;
    for (const QString name : {"P", "Q"}) {
        fx.write(name + "/m.bas", "x", T);
        fx.write(name + "/" + name + ".vbp",
                 "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"" + name.toUtf8() + ".exe\"\r\n", T);
    }
    fx.write("l.vbc", listFile(1, {fx.path("P/P.vbp")}), T);
    fx.write("g.vbg", "VBGROUP 5.0\r\nProject=Q\\Q.vbp\r\n", T);
    fx.write("out.txt", "an earlier run's log\r\n", T);
    fx.write("logs/saida.txt", "an earlier run's log\r\n", T);
#ifndef Q_OS_WIN
    QVERIFY(QFile::link(fx.path("l.vbc"), fx.path("link.vbc")));
#endif
    QFile before(fx.path(kept));
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    for (QString& argument : arguments)
        argument.replace("%", fx.root());
    const QByteArray oldOutputDir = qgetenv("MARELDO_OUTPUT_DIR");
    if (!outputDir.isEmpty())
        qputenv("MARELDO_OUTPUT_DIR", outputDir.replace("%", fx.root()).toUtf8());
    const CliRun run = runWithCompiler(VB6_STANDIN, arguments);
    qputenv("MARELDO_OUTPUT_DIR", oldOutputDir);

    if (named.isEmpty()) {
        QCOMPARE(run.code, 0);
        QCOMPARE(run.err, QString());
    } else {
        QCOMPARE(run.code, 2);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err.count('\n'), 1);
        for (QString name : named)
            QVERIFY2(run.err.contains(name.replace("%", fx.root())), qPrintable(run.err));
    }
    QFile after(fx.path(kept));
    QVERIFY2(after.open(QIODevice::ReadOnly), qPrintable(kept));
    QCOMPARE(after.readAll(), bytes);
    QCOMPARE(QFileInfo(fx.path(kept)).lastModified(), QDateTime::fromSecsSinceEpoch(T));
}

// App references Mid as a project and Base by its compiled file in other letter case; Mid uses
// Base as a control; Sys references only system libraries. Listed App, Sys, Mid, Base.
void Tst_cli::orderPrintsWhatEachProjectWaitsFor()
{
    TestFixture fx;
    const QString app = writeLinked(
        fx, "App",
        {"Reference=*\\A..\\Mid\\Mid.vbp",
         "Reference=*\\G{00000000-0000-0000-0000-00000000000B}#1.0#0#..\\Base\\BASE.DLL#Base"});
    const QString sys = writeLinked(
        fx, "Sys",
        {"Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\..\\Windows\\System32\\"
         "stdole2.tlb#OLE Automation",
         "Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0; MSCOMCTL.OCX"});
    const QString mid =
        writeLinked(fx, "Mid", {"Object={00000000-0000-0000-0000-00000000000B}#1.0#0; Base.dll"});
    const QString base = writeLinked(fx, "Base");
    const QString list = fx.write("l.vbc", listFile(4, {app, sys, mid, base}));

    const CliRun run = runCli({"order", list});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, sys + "\n" + base + "\n" + mid + "\t" + base + "\n" + app + "\t" + mid +
                          "\t" + base + "\n");

    const CliRun json = runCli({"order", "--json", list});
    QCOMPARE(json.code, 0);
    const QJsonObject document = QJsonDocument::fromJson(json.out.toUtf8()).object();
    const QJsonArray order = document["order"].toArray();
    QCOMPARE(order.size(), 4);
    QCOMPARE(order[3].toObject()["path"].toString(), app);
    QCOMPARE(order[3].toObject()["level"].toInt(), 2);
    QCOMPARE(order[3].toObject()["waitsFor"].toArray(), QJsonArray({mid, base}));
    QCOMPARE(order[0].toObject()["level"].toInt(), 0);
    QCOMPARE(document["cycles"].toArray(), QJsonArray());
    QCOMPARE(document["duplicates"].toArray(), QJsonArray());
}

void Tst_cli::orderReportsCyclesAndDuplicates_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("message"); // on standard error, after the paths of A and B
    QTest::addColumn<int>("printed");     // projects still printed in order

    QTest::newRow("cycle") << "cycle"
                           << " wait for one another" << 0;
    QTest::newRow("duplicate output") << "duplicate"
                                      << " build the same file A.dll" << 3;
    QTest::newRow("unreadable project") << "unreadable"
                                        << "not a VB6 project file" << 3;
}

void Tst_cli::orderReportsCyclesAndDuplicates()
{
    QFETCH(QString, problem);
    QFETCH(QString, message);
    QFETCH(int, printed);
    TestFixture fx;
    const QString a = writeLinked(fx, "A", {"Reference=*\\A..\\B\\B.vbp"});
    const QString c = writeLinked(fx, "C", {"Reference=*\\A..\\A\\A.vbp"});
    QString b;
    if (problem == "cycle")
        b = writeLinked(fx, "B", {"Reference=*\\A..\\A\\A.vbp"});
    else if (problem == "duplicate")
        b = fx.write("B/B.vbp", "Type=OleDll\r\nExeName32=\"a.DLL\"\r\n", T);
    else
        b = fx.write("B/B.vbp", "[Project]\r\n", T);
    const QString list = fx.write("l.vbc", listFile(3, {a, b, c}));

    const CliRun run = runCli({"order", list});
    QCOMPARE(run.code, 1);
    QVERIFY2(
        run.err.contains(problem == "unreadable" ? b + ": " + message : a + ", " + b + message),
        qPrintable(run.err));
    QCOMPARE(run.out.count('\n'), printed);
    const QJsonObject document =
        QJsonDocument::fromJson(runCli({"order", "--json", list}).out.toUtf8()).object();
    QCOMPARE(document["order"].toArray().size(), printed);
    QCOMPARE(document["cycles"].toArray().size(), problem == "cycle" ? 1 : 0);
    QCOMPARE(document["duplicates"].toArray().size(), problem == "duplicate" ? 1 : 0);
    QCOMPARE(document["unreadable"].toArray().size(), problem == "unreadable" ? 1 : 0);
}

// A chain listed backwards: App uses Mid, Mid uses Lib, all three stale. The stand-in refuses to
// build against a library that is missing or older than its sources, so only the order of the
// references builds them all.
void Tst_cli::buildByReferencesBuildsLibrariesFirst()
{
    TestFixture fx;
    const QString app = writeLinked(fx, "App", {"Reference=*\\A..\\Mid\\Mid.vbp"});
    const QString mid = writeLinked(fx, "Mid", {"Object=*\\A..\\Lib\\Lib.vbp"});
    const QString lib = writeLinked(fx, "Lib");
    const QString list = fx.write("l.vbc", listFile(3, {app, mid, lib}));
    const QString log = fx.path("saida.txt");

    const CliRun listed = runWithCompiler(VB6_STANDIN, {"build", "--log", log, list});
    QCOMPARE(listed.code, 1);
    QVERIFY2(listed.out.startsWith("erro\tyes\tDLL\tApp.vbp\t" + app +
                                   "\tReference not built or out of date"),
             qPrintable(listed.out));

    for (const QString name : {"App", "Mid", "Lib"})
        fx.setTime(name + "/" + name + ".dll", T + 10);
    const CliRun ordered =
        runWithCompiler(VB6_STANDIN, {"build", "--order", "references", "--log", log, list});
    QCOMPARE(ordered.code, 0);
    const QStringList lines = ordered.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith("ok\tno\tDLL\tLib.vbp\t"));
    QVERIFY(lines[1].startsWith("ok\tno\tDLL\tMid.vbp\t"));
    QVERIFY(lines[2].startsWith("ok\tno\tDLL\tApp.vbp\t"));

    // A cycle leaves nothing to build first: nothing is built.
    writeLinked(fx, "Lib", {"Reference=*\\A..\\App\\App.vbp"});
    const CliRun cyclic =
        runWithCompiler(VB6_STANDIN, {"build", "--order", "references", "--log", log, list});
    QCOMPARE(cyclic.code, 1);
    QCOMPARE(cyclic.out, QString());
    QVERIFY2(cyclic.err.contains("a cycle: " + app + ", " + mid + ", " + lib),
             qPrintable(cyclic.err));
    QCOMPARE(QFileInfo(fx.path("Lib/Lib.dll")).lastModified(),
             QDateTime::fromSecsSinceEpoch(T + 10));
}

// A group stands for its projects, in its order, wherever a target is taken.
void Tst_cli::groupIsATarget()
{
    TestFixture fx;
    const QString app = writeLinked(fx, "App", {"Reference=*\\A..\\Lib\\Lib.vbp"});
    const QString lib = writeLinked(fx, "Lib");
    const QString group =
        fx.write("G/All.vbg",
                 "VBGROUP 5.0\r\nStartupProject=..\\App\\App.vbp\r\nProject=../Lib/Lib.vbp\r\n");
    const QString log = fx.path("saida.txt");

    const CliRun status = runCli({"status", "--log", log, group});
    QCOMPARE(status.code, 0);
    const QStringList lines = status.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // A group's projects are named as the system names paths.
    const QString nativeApp = QDir::toNativeSeparators(app);
    const QString nativeLib = QDir::toNativeSeparators(lib);
    QVERIFY2(lines[0].startsWith("compilavel\tyes\tDLL\tApp.vbp\t" + nativeApp),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith("compilavel\tyes\tDLL\tLib.vbp\t" + nativeLib),
             qPrintable(lines[1]));

    QCOMPARE(runCli({"order", group}).out, nativeLib + "\n" + nativeApp + "\t" + nativeLib + "\n");
    const CliRun built =
        runWithCompiler(VB6_STANDIN, {"build", "--order", "references", "--log", log, group});
    QCOMPARE(built.code, 0);
    QVERIFY(built.out.startsWith("ok\tno\tDLL\tLib.vbp\t"));

    const QString notGroup = fx.write("G/notes.vbg", "[Project]\r\n");
    const CliRun refused = runCli({"status", "--log", log, notGroup});
    QCOMPARE(refused.code, 2);
    QVERIFY2(refused.err.contains(notGroup + ": not a project group file"),
             qPrintable(refused.err));
}

// App is up to date and uses Lib, which is stale.
void Tst_cli::cascadeNamesTheDependency()
{
    TestFixture fx;
    const QString app = writeLinked(fx, "App", {"Reference=*\\A..\\Lib\\Lib.vbp"});
    fx.setTime("App/m.bas", T);
    const QString lib = writeLinked(fx, "Lib");
    const QString list = fx.write("l.vbc", listFile(2, {app, lib}));
    const QString log = fx.path("saida.txt");
    const auto firstLine = [](const CliRun& run) { return run.out.section('\n', 0, 0); };

    QVERIFY(
        firstLine(runCli({"status", "--log", log, list})).startsWith("nao_prec_compilar\tno\t"));
    const CliRun cascaded = runCli({"status", "--cascade", "--log", log, list});
    QCOMPARE(cascaded.code, 0);
    QCOMPARE(firstLine(cascaded), "compilavel\tyes\tDLL\tApp.vbp\t" + app + "\tDepends on " + lib +
                                      ", which is to be rebuilt");

    // Only the stale project without the cascade; both, the library first, with it.
    const CliRun selected = runWithCompiler(
        VB6_STANDIN, {"build", "--selected", "--order", "references", "--log", log, list});
    QCOMPARE(selected.out.count('\n'), 1);
    QVERIFY(selected.out.startsWith("ok\tno\tDLL\tLib.vbp\t"));
    fx.setTime("Lib/Lib.dll", T + 10);
    const CliRun both = runWithCompiler(VB6_STANDIN, {"build", "--selected", "--cascade", "--order",
                                                      "references", "--log", log, list});
    QCOMPARE(both.code, 0);
    const QStringList lines = both.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith("ok\tno\tDLL\tLib.vbp\t"));
    QVERIFY(lines[1].startsWith("ok\tno\tDLL\tApp.vbp\t"));

    // A library built after its user leaves the user stale.
    fx.setTime("App/App.dll", T + 40);
    fx.setTime("Lib/Lib.dll", T + 50);
    QCOMPARE(firstLine(runCli({"status", "--cascade", "--log", log, list})),
             "compilavel\tyes\tDLL\tApp.vbp\t" + app + "\tDepends on " + lib +
                 ", whose compiled file is newer");
}

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A diamond listed top first: Top uses Left and Right, both use Base; Solo stands alone. Every
// project is stale, and the two sides take a while, so that two compilers overlap.
QString writeDiamond(const TestFixture& fx, const QByteArray& baseSource = "x")
{
    const QString top = writeLinked(
        fx, "Top", {"Reference=*\\A..\\Left\\Left.vbp", "Object=*\\A..\\Right\\Right.vbp"});
    const QString right = writeLinked(fx, "Right", {"Reference=*\\A..\\Base\\Base.vbp"});
    const QString left = writeLinked(fx, "Left", {"Reference=*\\A..\\Base\\Base.vbp"});
    const QString base = writeLinked(fx, "Base");
    const QString solo = writeLinked(fx, "Solo");
    fx.write("Left/m.bas", "' STANDIN:SLEEP=300", T + 20);
    fx.write("Right/m.bas", "' STANDIN:SLEEP=300", T + 20);
    fx.write("Base/m.bas", baseSource, T + 20);
    return fx.write("l.vbc", listFile(5, {top, right, left, base, solo}));
}

void makeDiamondStale(const TestFixture& fx)
{
    for (const QString name : {"Top", "Right", "Left", "Base", "Solo"})
        fx.setTime(name + "/" + name + ".dll", T + 10);
}

} // namespace

// Two compilers give what one gives: the same rows in the same order and the same output log.
void Tst_cli::parallelBuildsKeepTheOrderOfTheLog()
{
    TestFixture fx;
    const QString list = writeDiamond(fx);
    const QString log = fx.path("saida.txt");

    const CliRun one = runWithCompiler(
        VB6_STANDIN, {"build", "--order", "references", "--jobs", "1", "--log", log, list});
    QCOMPARE(one.code, 0);
    const QByteArray oneLog = fileBytes(log);
    makeDiamondStale(fx);
    const CliRun two = runWithCompiler(
        VB6_STANDIN, {"build", "--order", "references", "--jobs", "2", "--log", log, list});
    QCOMPARE(two.code, 0);
    QCOMPARE(two.out, one.out);
    QCOMPARE(fileBytes(log), oneLog);
    QVERIFY(oneLog.contains("Build of 'Base.dll' succeeded.\r\n\r\nBuild of 'Right.dll'"));

    // In list order the compilers still wait for what each project references, and the rows come
    // in list order.
    makeDiamondStale(fx);
    const CliRun listed =
        runWithCompiler(VB6_STANDIN, {"build", "--jobs", "2", "--json", "--log", log, list});
    QCOMPARE(listed.code, 0);
    const QJsonArray projects =
        QJsonDocument::fromJson(listed.out.toUtf8()).object()["projects"].toArray();
    QStringList names;
    for (const QJsonValue& project : projects) {
        names.append(project.toObject()["name"].toString());
        QCOMPARE(project.toObject()["status"].toString(), QString("ok"));
        QCOMPARE(project.toObject()["exitCode"].toInt(), 0);
    }
    QCOMPARE(names, (QStringList{"Top.vbp", "Right.vbp", "Left.vbp", "Base.vbp", "Solo.vbp"}));
}

// One compiler or two: a project whose dependency failed is not built, and the rows and the log
// read alike.
void Tst_cli::parallelBuildLeavesDependentsOfAFailureUnbuilt()
{
    TestFixture fx;
    const QString list = writeDiamond(fx, "x = <STANDIN:FAIL>\r\n");
    const QString log = fx.path("saida.txt");
    QString firstOut;
    QByteArray firstLog;
    for (const QString jobs : {"1", "2"}) {
        makeDiamondStale(fx);
        const CliRun run = runWithCompiler(
            VB6_STANDIN, {"build", "--order", "references", "--jobs", jobs, "--log", log, list});
        QCOMPARE(run.code, 1);
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].startsWith("erro\tyes\tDLL\tBase.vbp\t"));
        const QString notBuilt = "\tNot built: " + fx.path("%1/%1.vbp") + " did not build";
        for (const QString& line : lines.mid(1)) {
            if (line.contains("Solo.vbp"))
                QVERIFY(line.startsWith("ok\t"));
            else if (line.contains("Top.vbp"))
                QVERIFY2(line.startsWith("erro\tyes\tDLL\tTop.vbp\t") &&
                             (line.endsWith(notBuilt.arg("Right")) ||
                              line.endsWith(notBuilt.arg("Left"))),
                         qPrintable(line));
            else
                QVERIFY2(line.startsWith("erro\tyes\t") && line.endsWith(notBuilt.arg("Base")),
                         qPrintable(line));
        }
        // Nothing was built against the failed library.
        QCOMPARE(QFileInfo(fx.path("Left/Left.dll")).lastModified(),
                 QDateTime::fromSecsSinceEpoch(T + 10));
        QVERIFY(!fileBytes(log).contains("Left.dll"));
        if (firstOut.isEmpty()) {
            firstOut = run.out;
            firstLog = fileBytes(log);
        } else {
            QCOMPARE(run.out, firstOut);
            QCOMPARE(fileBytes(log), firstLog);
        }
    }
}

// A project file that a listing cannot see fails every name it holds, once when it is analysed
// and again when its report is read; with two compilers each failure still names its project.
void Tst_cli::parallelNameFailuresNameTheirProject()
{
    TestFixture fx;
    QStringList paths;
    for (const QString name : {"A", "B", "C", "D"}) {
        fx.write(name + "/m.bas", "' STANDIN:SLEEP=100", T);
        const QString file = name == "B" ? "B/B.vbp" : name + "/." + name + ".vbp";
        paths.append(
            fx.write(file, "Module=M; m.bas\r\nExeName32=\"" + name.toUtf8() + ".exe\"\r\n"));
    }
    const QString list = fx.write("l.vbc", listFile(paths.size(), paths));
    QStringList told[2];
    for (const int jobs : {1, 2}) {
        const CliRun run = runWithCompiler(VB6_STANDIN, {"build", "--jobs", QString::number(jobs),
                                                         "--log", fx.path("saida.txt"), list});
        QCOMPARE(run.code, 1);
        told[jobs - 1] = run.err.split('\n', Qt::SkipEmptyParts);
        told[jobs - 1].sort();
    }
    QCOMPARE(told[0].filter(fx.path("A/.A.vbp")).size(), told[0].size() / 3);
    QVERIFY(told[0].filter(fx.path("B/B.vbp")).isEmpty());
    QCOMPARE(told[1], told[0]);
}

// A runaway compiler's report of many megabytes reaches the log whole with two compilers as with
// one, and the row and the JUnit report keep the same bounded part of it.
void Tst_cli::parallelReportsReachTheLogWhole()
{
#ifndef Q_OS_UNIX
    QSKIP("a shell script plays the compiler here");
#else
    TestFixture fx;
    QByteArray report = "Compile Error in File 'm.bas', Line 0 : Syntax error\r\n";
    while (report.size() < 20'000'000)
        report += "a line that a runaway compiler writes over and over again\r\n";
    report += "Build of 'P.exe' failed.\r\n";
    fx.write("report.txt", report);
    const QString script =
        fx.write("compiler.sh",
                 "#!/bin/sh\ncat '" + fx.path("report.txt").toUtf8() + "' >> \"$4\"\nexit 1\n");
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    fx.write("P/m.bas", "x", T);
    fx.write("P/P.exe", "MZ", T + 10); // reading the project notes nothing in the log
    const QString list = fx.write(
        "l.vbc",
        listFile(
            1, {fx.write("P/P.vbp", "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"P.exe\"\r\n", T)}));
    const QString log = fx.path("saida.txt");
    const QString junit = fx.path("junit.xml");
    // JUnit's times differ from run to run; nothing else may.
    const auto timeless = [](QByteArray xml) {
        return QString::fromUtf8(xml).remove(QRegularExpression(" time=\"[^\"]*\""));
    };
    const CliRun one =
        runWithCompiler(script, {"build", "--jobs", "1", "--log", log, "--junit", junit, list});
    const QByteArray oneLog = fileBytes(log);
    const QString oneJunit = timeless(fileBytes(junit));
    const CliRun two =
        runWithCompiler(script, {"build", "--jobs", "2", "--log", log, "--junit", junit, list});
    QCOMPARE(one.code, 1);
    QCOMPARE(two.code, 1);
    QCOMPARE(two.out, one.out);
    QVERIFY(one.out.contains("m.bas") && one.out.contains("Syntax error"));
    QVERIFY(oneLog.startsWith(report));
    QVERIFY(fileBytes(log) == oneLog);
    QVERIFY(timeless(fileBytes(junit)) == oneJunit);
    QVERIFY(oneJunit.size() < 3'000'000);
#endif
}

// A log that cannot take the reports (a full disk) fails the rows whose reports it cannot take,
// and the run ends as usual: no scratch folder and no lock are left behind.
void Tst_cli::parallelBuildGoesOnWhenTheLogIsFull()
{
#ifndef Q_OS_UNIX
    QSKIP("the scratch folder is looked for through TMPDIR");
#else
    TestFixture fx;
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("P%1").arg(i);
        fx.write(name + "/m.bas", "x", T + 20);
        paths.append(fx.write(
            name + "/" + name + ".vbp",
            "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"" + name.toUtf8() + ".exe\"\r\n", T));
    }
    const QString list = fx.write("l.vbc", listFile(paths.size(), paths));
    const QString log = fx.path("saida.txt");
    const QStringList arguments{"build", "--jobs", "2", "--log", log, list};
    // Built twice, so that the analysis notes nothing and the log holds the reports alone.
    QCOMPARE(runWithCompiler(VB6_STANDIN, arguments).code, 0);
    QCOMPARE(runWithCompiler(VB6_STANDIN, arguments).code, 0);
    const qint64 whole = QFileInfo(log).size();

    const QString scratch = fx.mkdir("tmp");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", scratch.toUtf8());
    const auto restore = qScopeGuard([&oldTemp] { qputenv("TMPDIR", oldTemp); });
    CliRun full;
    {
        const FailingWrites limit(log, whole / 2);
        full = runWithCompiler(VB6_STANDIN, arguments);
    }
    QCOMPARE(full.code, 1);
    const QStringList lines = full.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), paths.size());
    QVERIFY2(lines.first().startsWith("ok\t"), qPrintable(full.out));
    QVERIFY2(lines.last().startsWith("erro\tyes\t") &&
                 lines.last().contains("The report could not be added to the output log: "),
             qPrintable(full.out));
    QVERIFY2(QDir(scratch).isEmpty(), qPrintable(QDir(scratch).entryList().join(' ')));
    QVERIFY(!QFile::exists(log + ".lock"));
#endif
}

// Level 0: Base and Solo; level 1: five users of Base, listed among them; level 2: Top.
void Tst_cli::planLevelsAndShards()
{
    TestFixture fx;
    QStringList paths{writeLinked(fx, "Top", {"Reference=*\\A..\\U3\\U3.vbp"})};
    for (const QString name : {"U1", "U2", "U3", "U4", "U5"})
        paths.append(writeLinked(fx, name, {"Reference=*\\A..\\Base\\Base.vbp"}));
    paths.insert(3, writeLinked(fx, "Base"));
    paths.append(writeLinked(fx, "Solo"));
    const QString list = fx.write("l.vbc", listFile(paths.size(), paths));
    const QString log = fx.path("saida.txt");

    const CliRun plan = runCli({"plan", "--json", list});
    QCOMPARE(plan.code, 0);
    const QJsonArray levels =
        QJsonDocument::fromJson(plan.out.toUtf8()).object()["levels"].toArray();
    QCOMPARE(levels.size(), 3);
    const auto projectsOf = [&levels](int level) {
        QStringList names;
        for (const QJsonValue& path : levels[level].toObject()["projects"].toArray())
            names.append(QFileInfo(path.toString()).baseName());
        return names;
    };
    QCOMPARE(projectsOf(0), (QStringList{"Base", "Solo"}));
    QCOMPARE(projectsOf(1), (QStringList{"U1", "U2", "U3", "U4", "U5"}));
    QCOMPARE(projectsOf(2), QStringList{"Top"});
    QCOMPARE(runCli({"plan", list}).out.section('\n', 2, 2), "2\t" + paths[0]);

    // Level 0 first, as the first stage of a pipeline; then level 1 in three shares, which
    // together build each of its projects once, dealt in list order.
    QCOMPARE(runWithCompiler(VB6_STANDIN, {"build", "--level", "0", "--log", log, list}).code, 0);
    QStringList built;
    const QList<QStringList> expected{{"U1", "U4"}, {"U2", "U5"}, {"U3"}};
    for (int shard = 1; shard <= 3; ++shard) {
        const CliRun run = runWithCompiler(VB6_STANDIN, {"build", "--level", "1", "--shard",
                                                         QString("%1/3").arg(shard), "--json",
                                                         "--jobs", "2", "--log", log, list});
        QCOMPARE(run.code, 0);
        QStringList names;
        for (const QJsonValue& project :
             QJsonDocument::fromJson(run.out.toUtf8()).object()["projects"].toArray()) {
            if (project.toObject().contains("exitCode"))
                names.append(QFileInfo(project.toObject()["path"].toString()).baseName());
        }
        QCOMPARE(names, expected[shard - 1]);
        built += names;
    }
    built.sort();
    QCOMPARE(built, projectsOf(1));
    // Top's level now finds every library it uses built.
    const CliRun top = runWithCompiler(VB6_STANDIN, {"build", "--level", "2", "--log", log, list});
    QCOMPARE(top.code, 0);
    QCOMPARE(top.out.count('\n'), 1);
}

QTEST_GUILESS_MAIN(Tst_cli)
#include "tst_cli.moc"
