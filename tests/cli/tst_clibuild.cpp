#include "CliProjects.h"
#include "CliRun.h"
#include "EnvironmentGuard.h"
#include "ListText.h"
#include "RunningCompilers.h"
#include "SpecialFiles.h"
#include "TestFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>
#include <QXmlStreamReader>

#ifndef Q_OS_WIN
#include <csignal>
#include <unistd.h>
#endif

class Tst_clibuild : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void buildPrintsEachResultAndWritesJUnit();
    void twoRunsSharingALog();
    void interruptEndsTheCompilers_data();
    void interruptEndsTheCompilers();
    void buildSelectedOnly();
    void buildNamesErrorsAndWarnings();
    void buildGoesOnAfterATimeoutOrMissingCompiler_data();
    void buildGoesOnAfterATimeoutOrMissingCompiler();
    void buildUsage_data();
    void buildUsage();
    void buildByReferencesBuildsLibrariesFirst();
    void parallelBuildsKeepTheOrderOfTheLog();
    void parallelBuildLeavesDependentsOfAFailureUnbuilt();
    void parallelNameFailuresNameTheirProject();
    void parallelReportsReachTheLogWhole();
    void parallelBuildGoesOnWhenTheLogIsFull();
    void planLevelsAndShards();
    void countedRevisionLeavesTheExactCheckCurrent();
    void buildRegistersAsAsked_data();
    void buildRegistersAsAsked();
    void unregisterGoesInReverseBuildOrder();
};

void Tst_clibuild::buildPrintsEachResultAndWritesJUnit()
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

void Tst_clibuild::twoRunsSharingALog()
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

void Tst_clibuild::interruptEndsTheCompilers_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("interrupt");
    QTest::newRow("one compiler, Ctrl+C") << 1 << int(SIGINT);
    QTest::newRow("two compilers, a build server cancelling") << 2 << int(SIGTERM);
}

// A build server cancels a job, or its user presses Ctrl+C: the compilers it started end with
// it, rather than running on with the projects' files open, and the log is free again.
void Tst_clibuild::interruptEndsTheCompilers()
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

void Tst_clibuild::buildSelectedOnly()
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

// The JUnit report's test cases by name: the failure's type, and what the case says on its
// standard error ("-" when it has no failure, or says nothing there).
static QHash<QString, QPair<QString, QString>> junitCases(const QString& path)
{
    QFile file(path);
    QHash<QString, QPair<QString, QString>> cases;
    if (!file.open(QIODevice::ReadOnly))
        return cases;
    QXmlStreamReader xml(&file);
    QString name;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"testcase") {
            name = xml.attributes().value("name").toString();
            cases.insert(name, {"-", "-"});
        } else if (xml.name() == u"failure") {
            cases[name].first = xml.attributes().value("type").toString();
        } else if (xml.name() == u"system-err") {
            cases[name].second = xml.readElementText();
        }
    }
    return cases;
}

// The stand-in plays a compatibility failure and a build with a registry warning (left
// unregistered): --json names each, with the class and member, and JUnit gives the failure's kind
// and the warning's text.
void Tst_clibuild::buildNamesErrorsAndWarnings()
{
    TestFixture fx;
    const QByteArray compatibility =
        "There is a compatibility error between the current project and the version-compatible "
        "component: 'Saldo' in the 'Conta' class module has arguments and/or a return type that "
        "is incompatible with a similar declaration in the version-compatible component.";
    fx.write("Compat/Compat.vbp",
             "Type=OleDll\r\nClass=Conta; c.cls\r\nExeName32=\"Compat.dll\"\r\n", T);
    fx.write("Compat/c.cls", "' STANDIN:LOG=" + compatibility + "\r\n' STANDIN:EXIT=1\r\n", T);
    const QByteArray registry = "Error accessing the system registry";
    fx.write("Reg/Reg.vbp", "Type=OleDll\r\nModule=M; m.bas\r\nExeName32=\"Reg.dll\"\r\n", T);
    fx.write("Reg/m.bas", "' STANDIN:LOG=" + registry + "\r\n", T);
    const QString junit = fx.path("junit.xml");
    const CliRun run = runWithCompiler(
        VB6_STANDIN, {"build", "--json", "--register", "never", "--junit", junit, "--log",
                      fx.path("saida.txt"), fx.path("Compat/Compat.vbp"), fx.path("Reg/Reg.vbp")});
    QCOMPARE(run.code, 1);
    const QJsonArray projects =
        QJsonDocument::fromJson(run.out.toUtf8()).object()["projects"].toArray();
    QCOMPARE(projects.size(), 2);

    const QJsonObject failed = projects[0].toObject();
    QCOMPARE(failed["status"].toString(), QString("erro"));
    QCOMPARE(failed["exitCode"].toInt(), 1);
    QCOMPARE(failed["warnings"].toArray(), QJsonArray());
    const QJsonArray errors = failed["errors"].toArray();
    QCOMPARE(errors.size(), 1);
    const QJsonObject error = errors[0].toObject();
    QCOMPARE(error["kind"].toString(), QString("compatibility"));
    QCOMPARE(error["class"].toString(), QString("Conta"));
    QCOMPARE(error["member"].toString(), QString("Saldo"));
    QCOMPARE(error["message"].toString(), QString(compatibility));
    QCOMPARE(error["file"].toString(), QString());
    QCOMPARE(error["codeViewLine"].toInt(), -1);
    QCOMPARE(error["fileLine"].toInt(), -1);
    QVERIFY(!error.contains("linkCode"));
    QCOMPARE(failed["error"].toString(), QString(compatibility));

    const QJsonObject warned = projects[1].toObject();
    QCOMPARE(warned["status"].toString(), QString("ok"));
    QCOMPARE(warned["exitCode"].toInt(), 0);
    QCOMPARE(warned["errors"].toArray(), QJsonArray());
    const QJsonArray warnings = warned["warnings"].toArray();
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings[0].toObject()["kind"].toString(), QString("not-registered"));
    QCOMPARE(warnings[0].toObject()["message"].toString(), QString(registry));
    // The row's error column tells the warning, though the build stands.
    QCOMPARE(warned["error"].toString(), QString(registry));

    const QHash<QString, QPair<QString, QString>> cases = junitCases(junit);
    QCOMPARE(cases.size(), 2);
    QCOMPARE(cases.value("Compat.vbp"), qMakePair(QString("compatibility"), QString("-")));
    QCOMPARE(cases.value("Reg.vbp"), qMakePair(QString("-"), QString(registry)));
}

void Tst_clibuild::buildGoesOnAfterATimeoutOrMissingCompiler_data()
{
    QTest::addColumn<QString>("jobs");
    QTest::newRow("one compiler") << "1";
    QTest::newRow("two compilers") << "2";
}

void Tst_clibuild::buildGoesOnAfterATimeoutOrMissingCompiler()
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

void Tst_clibuild::buildUsage_data()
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
    QTest::newRow("timings without level")
        << QStringList{"build", "--timings", "junit.xml", "x.vbp"} << "--timings goes with --level";
    QTest::newRow("timings that are not there")
        << QStringList{"build", "--level", "0", "--timings", "/nowhere/junit.xml", "x.vbp"}
        << "--timings /nowhere/junit.xml: File not found";
    QTest::newRow("cascade without selected")
        << QStringList{"build", "--cascade", "x.vbp"} << "--cascade goes with --selected";
    QTest::newRow("unknown order")
        << QStringList{"build", "--order", "alphabet", "x.vbp"} << "--order";
    QTest::newRow("missing target") << QStringList{"build", "/nowhere/x.vbc"} << "File not found";
}

void Tst_clibuild::buildUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const CliRun run = runWithCompiler(VB6_STANDIN, arguments);
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
}

// A chain listed backwards: App uses Mid, Mid uses Lib, all three stale. The stand-in refuses to
// build against a library that is missing or older than its sources, so only the order of the
// references builds them all.
void Tst_clibuild::buildByReferencesBuildsLibrariesFirst()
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
void Tst_clibuild::parallelBuildsKeepTheOrderOfTheLog()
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
void Tst_clibuild::parallelBuildLeavesDependentsOfAFailureUnbuilt()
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
void Tst_clibuild::parallelNameFailuresNameTheirProject()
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
void Tst_clibuild::parallelReportsReachTheLogWhole()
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
void Tst_clibuild::parallelBuildGoesOnWhenTheLogIsFull()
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
    const EnvironmentGuard temp("TMPDIR");
    temp.set(scratch);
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
void Tst_clibuild::planLevelsAndShards()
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

// After each build of a project with AutoIncrementVer=1 the compiler writes the project file back
// with the next RevisionVer: by content nothing the build depends on changed, by the times the
// project file is newer than the compiled file.
void Tst_clibuild::countedRevisionLeavesTheExactCheckCurrent()
{
    TestFixture fx;
    fx.write("A/m.bas", "x = 1\r\n", T);
    const QString vbp = fx.write("A/A.vbp",
                                 "Type=Exe\r\nModule=m; m.bas\r\nExeName32=\"A.exe\"\r\n"
                                 "MajorVer=1\r\nRevisionVer=7\r\nAutoIncrementVer=1\r\n",
                                 T);
    const QString log = fx.path("saida.txt");
    const QString state = fx.path("A/.mareldo-state");
    for (int build = 0; build < 2; ++build) {
        const CliRun built =
            runWithCompiler(VB6_STANDIN, {"build", "--exact", "--state", state, "--log", log, vbp});
        QCOMPARE(built.code, 0);
    }
    QVERIFY(fileBytes(vbp).contains("\r\nRevisionVer=9\r\n"));

    // The status and the kinds of its reasons, with the records of `stateFile`.
    const auto exactStatus = [&](const QString& stateFile) {
        const CliRun run = runWithCompiler(
            VB6_STANDIN, {"status", "--exact", "--json", "--state", stateFile, "--log", log, vbp});
        if (run.code != 0)
            return QStringList{run.err};
        const QJsonObject project =
            QJsonDocument::fromJson(run.out.toUtf8()).object()["projects"][0].toObject();
        QStringList found{project["status"].toString()};
        for (const QJsonValue& reason : project["reasons"].toArray())
            found.append(reason.toObject()["kind"].toString());
        return found;
    };
    QCOMPARE(exactStatus(state), (QStringList{"nao_prec_compilar", "newest-input"}));
    // The two files may be written within one tick of the file clock: the compiled file is set
    // back so that the rewritten project file is newer, as it is whenever the clock moves between.
    fx.setTime("A/A.exe", T + 10);
    QCOMPARE(exactStatus(fx.path("fresh-state")),
             (QStringList{"compilavel", "project-file-newer"}));
}

namespace {

// The lines of a call record that the fake regsvr32 and the stand-in's starts share: "regsvr32"
// and its arguments, or the project a compiler was started on ("build PATH").
QStringList callsAndStarts(const QString& record)
{
    QStringList seen;
    for (const QString& line :
         QString::fromUtf8(fileBytes(record)).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        if (fields[0] == "regsvr32")
            seen.append(fields.join(' '));
        else if (fields.contains("/make"))
            seen.append("build " + QFileInfo(fields[fields.indexOf("/make") + 1]).fileName());
    }
    return seen;
}

} // namespace

void Tst_clibuild::buildRegistersAsAsked_data()
{
    QTest::addColumn<QString>("policy");
    QTest::addColumn<bool>("complained"); // the compiler could not register Base.dll
    QTest::addColumn<int>("fakeCode");
    QTest::addColumn<QString>("jobs");
    QTest::addColumn<QStringList>("seen"); // registrations and compiler starts, in order
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("topStatus");
    const QStringList builds{"build Base.vbp", "build Top.vbp"};
    const QString base = "regsvr32 /s %1/Base/Base.dll";
    const QString top = "regsvr32 /s %1/Top/Top.dll";
    QTest::newRow("auto, complained")
        << "auto" << true << 0 << "1" << QStringList{builds[0], base, builds[1]} << 0 << "ok";
    QTest::newRow("auto, complained, two compilers")
        << "auto" << true << 0 << "2" << QStringList{builds[0], base, builds[1]} << 0 << "ok";
    QTest::newRow("auto, registration fails")
        << "auto" << true << 5 << "2" << QStringList{builds[0], base} << 1 << "erro";
    QTest::newRow("auto, nothing to register")
        << "auto" << false << 0 << "1" << builds << 0 << "ok";
    QTest::newRow("always") << "always" << false << 0 << "1"
                            << QStringList{builds[0], base, builds[1], top} << 0 << "ok";
    QTest::newRow("never") << "never" << true << 0 << "1" << builds << 0 << "ok";
}

// Base is built first and registered as the policy says before Top, which references it, starts;
// a registration that fails leaves Base built with its warning and Top not built.
void Tst_clibuild::buildRegistersAsAsked()
{
#ifdef Q_OS_WIN
    QSKIP("the fake regsvr32 is a shell script");
#endif
    QFETCH(QString, policy);
    QFETCH(bool, complained);
    QFETCH(int, fakeCode);
    QFETCH(QString, jobs);
    QFETCH(QStringList, seen);
    QFETCH(int, code);
    QFETCH(QString, topStatus);
    TestFixture fx;
    writeLinked(fx, "Base");
    if (complained)
        fx.write("Base/m.bas", "' STANDIN:LOG=Error accessing the system registry", T + 20);
    writeLinked(fx, "Top", {"Reference=*\\A..\\Base\\Base.vbp"});
    const QString record = fx.path("calls.txt");
    const EnvironmentGuard regsvr32("MARELDO_REGSVR32");
    regsvr32.set(FAKE_REGSVR32);
    const EnvironmentGuard calls("FAKE_REGSVR32_CALLS");
    calls.set(record);
    const EnvironmentGuard starts("STANDIN_STARTS");
    starts.set(record);
    const EnvironmentGuard exitCode("FAKE_REGSVR32_CODE");
    exitCode.set(QString::number(fakeCode));
    const CliRun run =
        runWithCompiler(VB6_STANDIN, {"build", "--json", "--order", "references", "--register",
                                      policy, "--jobs", jobs, "--log", fx.path("saida.txt"),
                                      fx.path("Top/Top.vbp"), fx.path("Base/Base.vbp")});
    QCOMPARE(run.code, code);
    QStringList expected;
    for (const QString& line : seen)
        expected.append(line.contains("%1") ? line.arg(fx.root()) : line);
    QCOMPARE(callsAndStarts(record), expected);
    const QJsonArray projects =
        QJsonDocument::fromJson(run.out.toUtf8()).object()["projects"].toArray();
    QCOMPARE(projects.size(), 2);
    const QJsonObject top = projects[1].toObject()["path"].toString().endsWith("Top.vbp")
                                ? projects[1].toObject()
                                : projects[0].toObject();
    const QJsonObject base = projects[1].toObject()["path"].toString().endsWith("Base.vbp")
                                 ? projects[1].toObject()
                                 : projects[0].toObject();
    QCOMPARE(top["status"].toString(), topStatus);
    QCOMPARE(base["status"].toString(), QString("ok"));
    const QJsonArray warnings = base["warnings"].toArray();
    if (fakeCode != 0) {
        QCOMPARE(warnings[0].toObject()["kind"].toString(), QString("registration-failed"));
        QVERIFY(base["error"].toString().endsWith("exit code 5 (the registration failed)"));
        QCOMPARE(top["error"].toString(),
                 "Not built: " + fx.path("Base/Base.vbp") + ": " + base["error"].toString());
    } else if (policy != "never") {
        // Registered after all: the compiler's complaint no longer stands.
        QCOMPARE(warnings, QJsonArray());
    } else {
        QCOMPARE(warnings.size(), complained ? 1 : 0);
    }
}

// The unregistrations run in the reverse of the build order, as `order` prints it.
void Tst_clibuild::unregisterGoesInReverseBuildOrder()
{
#ifdef Q_OS_WIN
    QSKIP("the fake regsvr32 is a shell script");
#endif
    TestFixture fx;
    const QString list = writeDiamond(fx);
    fx.write("App/App.vbp", "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"App.exe\"\r\n", T);
    fx.write("App/App.exe", "MZ", T);
    const QString record = fx.path("calls.txt");
    const EnvironmentGuard regsvr32("MARELDO_REGSVR32");
    regsvr32.set(FAKE_REGSVR32);
    const EnvironmentGuard calls("FAKE_REGSVR32_CALLS");
    calls.set(record);
    const CliRun order = runCli({"order", list});
    QCOMPARE(order.code, 0);
    QStringList expected;
    for (const QString& line : order.out.split('\n', Qt::SkipEmptyParts)) {
        const QString project = line.split('\t')[0];
        expected.prepend("regsvr32 /u /s " + QFileInfo(project).absolutePath() + "/" +
                         QFileInfo(project).completeBaseName() + ".dll");
    }
    const CliRun run = runCli({"unregister", list, fx.path("App/App.vbp")});
    QCOMPARE(run.code, 0);
    QCOMPARE(callsAndStarts(record), expected);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 6);
    // The one that is not ActiveX comes last in the build order, first here.
    QCOMPARE(lines[0],
             "skipped\t" + fx.path("App/App.vbp") + "\tnot an ActiveX project (Type=Exe)");
    QVERIFY(lines[1].startsWith("unregistered\t"));

    // A failure is told, and the rest are still unregistered.
    const EnvironmentGuard exitCode("FAKE_REGSVR32_CODE");
    exitCode.set("3");
    const CliRun failing = runCli({"unregister", list});
    QCOMPARE(failing.code, 1);
    QCOMPARE(failing.out.count("\nfailed\t") + (failing.out.startsWith("failed\t") ? 1 : 0), 5);
    QVERIFY(failing.out.contains("\tNot unregistered: fake-regsvr32.sh /u /s "));
}

QTEST_GUILESS_MAIN(Tst_clibuild)
#include "tst_clibuild.moc"
