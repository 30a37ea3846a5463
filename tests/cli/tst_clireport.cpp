#include "builder/HtmlReport.h"
#include "builder/RunHistory.h"
#include "builder/RunSummary.h"
#include "cli/Annotations.h"
#include "CliProjects.h"
#include "CliRun.h"
#include "CurrentFolder.h"
#include "ListText.h"
#include "SpecialFiles.h"
#include "TestFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

// What a build run tells CI servers and people besides its own lines: annotations in the CI's
// formats, the Code Quality report, the history of runs and the page made from it.
class Tst_clireport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void annotationsMatchTheirGoldenOutput_data();
    void annotationsMatchTheirGoldenOutput();
    void githubEscapesWhatEndsItsFields_data();
    void githubEscapesWhatEndsItsFields();
    void codeQualityReportKeepsItsSchema();
    void annotationUsage_data();
    void annotationUsage();
    void historyGrowsALineARun();
    void historyStaysWholeWhenTheDiskIsFull();
    void runsEndingAtOnceTakeTurnsOnTheHistory();
    void summaryFindsSlowAndFlakyProjects();
    void pageEscapesEveryTextOfTheHistory();
    void reportCommand();
};

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A tree with each thing an annotation tells: a project that builds, one with a compile error on
// its third line (the code view's first: an Attribute line is not shown there), one that builds
// with a warning, one whose dependency failed, and one whose names hold the characters that end
// the fields of a workflow command. The list names them from the tree's top, as a build server's
// checkout does.
QString writeAnnotatedTree(const TestFixture& fx)
{
    fx.write("Ok/Ok.vbp", "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"Ok.exe\"\r\n", T);
    fx.write("Ok/m.bas", "x\r\n", T + 20);
    fx.write("Bad/Bad.vbp", "Type=OleDll\r\nModule=M; m.bas\r\nExeName32=\"Bad.dll\"\r\n", T);
    fx.write("Bad/m.bas", "Attribute VB_Name = \"M\"\r\nx = 1\r\ny = <STANDIN:FAIL>\r\n", T + 20);
    fx.write("Warn/Warn.vbp", "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"Warn.exe\"\r\n", T);
    fx.write("Warn/m.bas",
             "' STANDIN:LOG=Error accessing the system registry\r\n' STANDIN:EXIT=0\r\n", T + 20);
    writeLinked(fx, "Uses", {"Reference=*\\A..\\Bad\\Bad.vbp"});
    fx.write("Odd,100%/Odd:x.vbp", "Type=Exe\r\nModule=M; m,a.bas\r\nExeName32=\"Odd.exe\"\r\n", T);
    fx.write("Odd,100%/m,a.bas", "x <STANDIN:FAIL>\r\n", T + 20);
    return fx.write("l.vbc", listFile(5, {"Ok/Ok.vbp", "Bad/Bad.vbp", "Warn/Warn.vbp",
                                          "Uses/Uses.vbp", "Odd,100%/Odd:x.vbp"}));
}

QString golden(const QString& name)
{
    return QString::fromUtf8(fileBytes(QStringLiteral(":/golden/") + name));
}

QList<QJsonObject> historyLines(const QString& path)
{
    QList<QJsonObject> runs;
    for (const QByteArray& line : fileBytes(path).split('\n')) {
        if (!line.isEmpty())
            runs.append(QJsonDocument::fromJson(line).object());
    }
    return runs;
}

ProjectRecord project(const QString& path, const QString& status, double duration = 1)
{
    ProjectRecord record;
    record.project = path;
    record.name = path;
    record.status = status;
    record.built = status == "ok" || status == "erro";
    record.duration = record.built ? duration : 0;
    return record;
}

RunRecord run(int minute, const QList<ProjectRecord>& projects)
{
    return {QDateTime(QDate(2027, 1, 2), QTime(6, minute), QTimeZone::utc()), 1, {}, projects};
}

} // namespace

void Tst_clireport::annotationsMatchTheirGoldenOutput_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("file"); // where the output is: empty for standard output
    QTest::addColumn<QString>("golden");
    QTest::newRow("github") << QStringList{"--annotations", "github"} << QString() << "github.txt";
    QTest::newRow("msbuild") << QStringList{"--annotations", "msbuild"} << QString()
                             << "msbuild.txt";
    QTest::newRow("gitlab, its default file")
        << QStringList{"--annotations", "gitlab"} << "gl-code-quality-report.json"
        << "codequality.json";
    QTest::newRow("gitlab, the file named")
        << QStringList{"--codequality", "cq/report.json"} << "cq/report.json"
        << "codequality.json";
}

// A CI server reads these lines off the build's output, so that every character counts: paths
// relative to the checkout, the file's own line, the escapes. The status lines stay as they are.
void Tst_clireport::annotationsMatchTheirGoldenOutput()
{
    QFETCH(QStringList, options);
    QFETCH(QString, file);
    QFETCH(QString, golden);
    TestFixture fx;
    const QString list = writeAnnotatedTree(fx);
    QDir().mkpath(fx.path("cq"));
    const CurrentFolder inTree(fx.root());
    const CliRun run = runWithCompiler(VB6_STANDIN, QStringList{"build", "--log", "saida.txt"} +
                                                        options + QStringList{"l.vbc"});
    QCOMPARE(run.code, 1);
    QString status;
    QString annotations;
    for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts)) {
        const bool statusLine = QRegularExpression("^(ok|erro)\t").match(line).hasMatch();
        (statusLine ? status : annotations) += line + '\n';
    }
    QCOMPARE(status.count('\n'), 5);
    if (!file.isEmpty()) {
        QCOMPARE(annotations, QString());
        annotations = QString::fromUtf8(fileBytes(fx.path(file)));
    }
    // What differs is left beside the test program, to be compared with the golden file.
    if (annotations != ::golden(golden)) {
        QFile actual(QCoreApplication::applicationDirPath() + "/" + golden + ".actual");
        if (actual.open(QIODevice::WriteOnly))
            actual.write(annotations.toUtf8());
    }
    QCOMPARE(annotations, ::golden(golden));
}

void Tst_clireport::githubEscapesWhatEndsItsFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("property");
    QTest::newRow("plain") << "m.bas"
                           << "m.bas"
                           << "m.bas";
    QTest::newRow("percent first, so that no escape is escaped twice") << "100%0A"
                                                                       << "100%250A"
                                                                       << "100%250A";
    QTest::newRow("line breaks") << "a\r\nb\nc"
                                 << "a%0D%0Ab%0Ac"
                                 << "a%0D%0Ab%0Ac";
    QTest::newRow("a property's ends") << "C:\\a,b::c"
                                       << "C:\\a,b::c"
                                       << "C%3A\\a%2Cb%3A%3Ac";
}

void Tst_clireport::githubEscapesWhatEndsItsFields()
{
    QFETCH(QString, text);
    QFETCH(QString, data);
    QFETCH(QString, property);
    QCOMPARE(Annotations::githubData(text), data);
    QCOMPARE(Annotations::githubProperty(text), property);
}

// GitLab drops a report that breaks its format, and shows an issue again as new when its
// fingerprint changes: the fields each issue must have, and the same fingerprints from another
// checkout of the same tree (another working folder, as another runner has).
void Tst_clireport::codeQualityReportKeepsItsSchema()
{
    QHash<QString, QString> fingerprints; // by description
    for (int checkout = 0; checkout < 2; ++checkout) {
        TestFixture fx;
        writeAnnotatedTree(fx);
        const CurrentFolder inTree(fx.root());
        const CliRun run = runWithCompiler(
            VB6_STANDIN, {"build", "--log", "saida.txt", "--annotations", "gitlab", "l.vbc"});
        QCOMPARE(run.code, 1);
        QJsonParseError error;
        const QJsonDocument document =
            QJsonDocument::fromJson(fileBytes("gl-code-quality-report.json"), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(document.isArray());
        const QJsonArray issues = document.array();
        QCOMPARE(issues.size(), 4); // three first errors and a warning
        const QSet<QString> severities{"info", "minor", "major", "critical", "blocker"};
        QSet<QString> seen;
        for (const QJsonValue& value : issues) {
            const QJsonObject issue = value.toObject();
            QVERIFY(!issue["description"].toString().isEmpty());
            QVERIFY(!issue["check_name"].toString().isEmpty());
            QVERIFY(severities.contains(issue["severity"].toString()));
            const QString fingerprint = issue["fingerprint"].toString();
            QVERIFY2(QRegularExpression("^[0-9a-f]{32}$").match(fingerprint).hasMatch(),
                     qPrintable(fingerprint));
            QVERIFY(!seen.contains(fingerprint));
            seen.insert(fingerprint);
            const QJsonObject location = issue["location"].toObject();
            const QString path = location["path"].toString();
            QVERIFY2(!path.isEmpty() && !QDir::isAbsolutePath(path) && !path.contains('\\'),
                     qPrintable(path));
            QVERIFY(QFileInfo::exists(path));
            QVERIFY(location["lines"].toObject()["begin"].isDouble());
            QVERIFY(location["lines"].toObject()["begin"].toInt() >= 1);
            const QString description = issue["description"].toString();
            if (checkout == 0)
                fingerprints.insert(description, fingerprint);
            else
                QCOMPARE(fingerprint, fingerprints.value(description));
        }
    }
}

void Tst_clireport::annotationUsage_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown format") << QStringList{"--annotations", "github,jenkins"}
                                    << "--annotations takes github, gitlab or msbuild, not "
                                       "'jenkins'";
    QTest::newRow("standard output taken by --json")
        << QStringList{"--json", "--annotations", "msbuild"} << "which --json holds";
    QTest::newRow("a report over the list")
        << QStringList{"--codequality", "l.vbc"} << "the Code Quality report l.vbc and the target";
    QTest::newRow("the history over the log")
        << QStringList{"--history", "saida.txt"} << "the history saida.txt and the output log";
    QTest::newRow("a history in no folder")
        << QStringList{"--history", "none/runs.jsonl"}
        << "could not write the history to none/runs.jsonl: the folder";
    QTest::newRow("a report in no folder") << QStringList{"--codequality", "none/cq.json"}
                                           << "could not write the Code Quality report";
}

// Wrong options are told before anything is built, with exit code 2.
void Tst_clireport::annotationUsage()
{
    QFETCH(QStringList, options);
    QFETCH(QString, error);
    TestFixture fx;
    writeAnnotatedTree(fx);
    const CurrentFolder inTree(fx.root());
    const CliRun run = runWithCompiler(VB6_STANDIN, QStringList{"build", "--log", "saida.txt"} +
                                                        options + QStringList{"l.vbc"});
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QVERIFY(!QFile::exists(fx.path("Ok/Ok.exe")));
}

// Each run adds one line and leaves the lines before it byte for byte; a line an earlier run
// left unfinished (a full disk, a power cut) stays, and the next run's line starts on its own.
void Tst_clireport::historyGrowsALineARun()
{
    TestFixture fx;
    writeAnnotatedTree(fx);
    const CurrentFolder inTree(fx.root());
    const QStringList build{"build", "--log", "saida.txt", "--history", "runs.jsonl", "l.vbc"};
    QCOMPARE(runWithCompiler(VB6_STANDIN, build).code, 1);
    const QByteArray first = fileBytes("runs.jsonl");
    QCOMPARE(first.count('\n'), 1);
    fx.write("Bad/m.bas", "x = 1\r\n", T + 30);
    QCOMPARE(runWithCompiler(VB6_STANDIN, build).code, 1);
    const QByteArray both = fileBytes("runs.jsonl");
    QVERIFY(both.startsWith(first));
    QCOMPARE(both.count('\n'), 2);

    const QList<QJsonObject> runs = historyLines("runs.jsonl");
    QCOMPARE(runs.size(), 2);
    QVERIFY(QDateTime::fromString(runs[0]["time"].toString(), Qt::ISODate) <=
            QDateTime::fromString(runs[1]["time"].toString(), Qt::ISODate));
    QCOMPARE(runs[1]["settings"]["arguments"].toArray().toVariantList(),
             QVariantList({"--log", "saida.txt", "--history", "runs.jsonl", "l.vbc"}));
    const auto projectOf = [](const QJsonObject& run, int i) {
        return run["projects"].toArray()[i].toObject();
    };
    // The project as the list names it; the first run's failure, the second's success.
    const QJsonObject failed = projectOf(runs[0], 1);
    QCOMPARE(failed["project"].toString(), QString("Bad/Bad.vbp"));
    QCOMPARE(failed["status"].toString(), QString("erro"));
    QCOMPARE(failed["kind"].toString(), QString("compile"));
    QVERIFY(failed["duration"].isDouble());
    QVERIFY(failed["duration"].toDouble() > 0);
    const QJsonObject error = failed["firstError"].toObject();
    QCOMPARE(error["file"].toString(), QDir::toNativeSeparators(fx.path("Bad/m.bas")));
    QCOMPARE(error["line"].toInt(), 3);
    QCOMPARE(error["message"].toString(), QString("Syntax error"));
    QVERIFY(failed["report"].toString().contains("Build of 'Bad.dll' failed."));
    const QJsonObject mended = projectOf(runs[1], 1);
    QCOMPARE(mended["status"].toString(), QString("ok"));
    QVERIFY(mended["firstError"].isNull());
    QCOMPARE(mended["kind"].toString(), QString());
    // Not built, and why; a warning of a build that stands.
    QCOMPARE(projectOf(runs[0], 3)["kind"].toString(), QString("not-built"));
    QCOMPARE(projectOf(runs[0], 3)["built"].toBool(), false);
    QCOMPARE(projectOf(runs[0], 2)["warnings"].toArray()[0].toObject()["kind"].toString(),
             QString("not-registered"));

    QFile torn("runs.jsonl");
    QVERIFY(torn.open(QIODevice::Append));
    torn.write("{\"time\":\"2027-01-02T0");
    torn.close();
    const QByteArray withTorn = fileBytes("runs.jsonl");
    QCOMPARE(runWithCompiler(VB6_STANDIN, build).code, 1);
    const QByteArray after = fileBytes("runs.jsonl");
    QVERIFY(after.startsWith(withTorn + '\n'));
    QCOMPARE(after.count('\n'), 4);
    const RunHistory::Contents read = RunHistory::read("runs.jsonl");
    QCOMPARE(read.runs.size(), 3);
    QCOMPARE(read.unreadLines, QList<int>{3});
}

// A disk that fills while the run's line is added: the part written is taken back, so that the
// history stays as it was, and the run says so with exit code 2.
void Tst_clireport::historyStaysWholeWhenTheDiskIsFull()
{
    TestFixture fx;
    writeAnnotatedTree(fx);
    const CurrentFolder inTree(fx.root());
    const QStringList build{"build", "--log", "saida.txt", "--history", "runs.jsonl", "l.vbc"};
    QCOMPARE(runWithCompiler(VB6_STANDIN, build).code, 1);
    const QByteArray before = fileBytes("runs.jsonl");
    {
        const FailingWrites full("runs.jsonl", before.size() + 100);
        const CliRun run = runWithCompiler(VB6_STANDIN, build);
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains("could not write the history to runs.jsonl: "),
                 qPrintable(run.err));
    }
    QCOMPARE(fileBytes("runs.jsonl"), before);
}

// Two runs that end at once would both add their line where the history ended: one would be
// lost. A run waits for the lock beside the history, and adds its line once it has it.
void Tst_clireport::runsEndingAtOnceTakeTurnsOnTheHistory()
{
    TestFixture fx;
    writeAnnotatedTree(fx);
    const QString history = fx.path("runs.jsonl");
    QLockFile other(history + ".lock");
    QVERIFY(other.tryLock(0));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MARELDO_VB6", VB6_STANDIN);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(fx.root());
    run.start(MARELDO_CLI, {"build", "--log", "saida.txt", "--history", history, "l.vbc"});
    QVERIFY(run.waitForStarted());
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += run.readAllStandardOutput()).count('\n') == 5, 30000);
    QVERIFY(!run.waitForFinished(500));
    QVERIFY(!QFile::exists(history) || fileBytes(history).isEmpty());
    other.unlock();
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitCode(), 1);
    QCOMPARE(historyLines(history).size(), 1);
    QCOMPARE(historyLines(history)[0]["projects"].toArray().size(), 5);
}

// The slowest projects are those whose latest build took longest; flaky ones failed in some
// runs and built in others, whatever the runs in which they were not built.
void Tst_clireport::summaryFindsSlowAndFlakyProjects()
{
    const RunSummary summary({
        run(1, {project("A", "ok", 5), project("B", "erro", 1), project("C", "ok", 2)}),
        run(2, {project("A", "ok", 1), project("B", "ok", 3), project("C", "nao_prec_compilar")}),
        run(3, {project("B", "erro", 2), project("D", "erro", 9), project("C", "ok", 4)}),
    });
    QCOMPARE(summary.projects(), QStringList({"B", "D", "C", "A"}));
    const QList<RunSummary::Timing> slowest = summary.slowest(3);
    QCOMPARE(slowest.size(), 3);
    QCOMPARE(slowest[0].project, QString("D"));
    QCOMPARE(slowest[1].project, QString("C"));
    QCOMPARE(slowest[1].duration, 4.0);
    QCOMPARE(slowest[1].runs, 2); // the run that found it current did not build it
    QCOMPARE(slowest[1].average, 3.0);
    QCOMPARE(slowest[2].project, QString("B"));
    const QList<RunSummary::Flaky> flaky = summary.flaky();
    QCOMPARE(flaky.size(), 1);
    QCOMPARE(flaky[0].project, QString("B"));
    QCOMPARE(flaky[0].failed, 2);
    QCOMPARE(flaky[0].passed, 1);
    QVERIFY(summary.cell("D", 0) == nullptr);
    QCOMPARE(summary.cell("C", 1)->status, QString("nao_prec_compilar"));
}

// Compiler reports and paths reach the page as text: markup in them shows as written and runs
// nothing, and a "%1" in a path is not a place for another value.
void Tst_clireport::pageEscapesEveryTextOfTheHistory()
{
    ProjectRecord hostile = project("<b>x</b>/\"q\"&%1.vbp", "erro");
    hostile.name = "<img src=x onerror=alert(1)>.vbp";
    hostile.kind = "compile";
    hostile.firstError = {"compile", "C:\\%1<i>.bas", "/tmp/a\"b/%2<i>.bas", 7,
                          "</td><script>alert(1)</script>"};
    hostile.report = "Compile Error </pre><script>alert(2)</script>";
    RunRecord last = run(5, {hostile});
    last.settings.insert("arguments", QJsonArray{"--log", "<u>saida.txt</u>"});
    const QString html = HtmlReport::toHtml({last}, "<h1>runs</h1>.jsonl");
    for (const char* raw :
         {"<b>x</b>", "<img", "<script>alert", "</pre><script>", "<u>", "<h1>runs", "<i>"})
        QVERIFY2(!html.contains(raw), qPrintable(raw));
    QVERIFY(html.contains("&lt;b&gt;x&lt;/b&gt;/&quot;q&quot;&amp;%1.vbp"));
    QVERIFY(html.contains("C:\\%1&lt;i&gt;.bas:7"));
    QVERIFY(html.contains("href=\"file:///tmp/a%22b/%252%3Ci%3E.bas\""));
    QVERIFY(html.contains("&lt;/td&gt;&lt;script&gt;alert(1)&lt;/script&gt;"));
    // The page's own script, and no other.
    QCOMPARE(html.count("<script>"), 1);
    QVERIFY(!html.contains("src=\"http") && !html.contains("href=\"http"));
}

void Tst_clireport::reportCommand()
{
    TestFixture fx;
    writeAnnotatedTree(fx);
    const CurrentFolder inTree(fx.root());
    const QStringList build{"build", "--log", "saida.txt", "--history", "runs.jsonl", "l.vbc"};
    QCOMPARE(runWithCompiler(VB6_STANDIN, build).code, 1);
    fx.write("Bad/m.bas", "x = 1\r\n", T + 30);
    QCOMPARE(runWithCompiler(VB6_STANDIN, build).code, 1);
    const CliRun report = runCli({"report", "--html", "page.html", "runs.jsonl"});
    QCOMPARE(report.code, 0);
    QCOMPARE(report.out, QString("page.html: 2 runs of runs.jsonl\n"));
    const QString html = QString::fromUtf8(fileBytes("page.html"));
    QCOMPARE(html.count("<tr class=\"project\">"), 5);
    QVERIFY(html.contains("Odd:x.vbp"));
    QVERIFY(html.contains("<td class=\"status failed\">failed</td>"));
    // Bad failed, then built: it is in the list of projects that fail by turns.
    const qsizetype flaky = html.indexOf("<section id=\"flaky\">");
    QVERIFY(html.indexOf("<td>Bad/Bad.vbp</td>", flaky) > flaky);
    QVERIFY(html.indexOf("<td>Bad/Bad.vbp</td>", flaky) < html.indexOf("<section id=\"matrix\">"));

    const CliRun one = runCli({"report", "--html", "page.html", "--runs", "1", "runs.jsonl"});
    QCOMPARE(one.out, QString("page.html: 1 runs of runs.jsonl\n"));
    const QString last = QString::fromUtf8(fileBytes("page.html"));
    QVERIFY(last.contains("None in the last run."));
    // Warn built with a warning, which its row shows as one.
    QVERIFY(last.contains("warning: <span class=\"kind\">not-registered</span> Error accessing the "
                          "system registry"));

    // A history kept but not yet added to: a page that says so.
    QFile("empty.jsonl").open(QIODevice::WriteOnly);
    QCOMPARE(runCli({"report", "--html", "empty.html", "empty.jsonl"}).code, 0);
    QVERIFY(QString::fromUtf8(fileBytes("empty.html")).contains("The history holds no run yet."));

    const CliRun missing = runCli({"report", "--html", "page.html", "none.jsonl"});
    QCOMPARE(missing.code, 2);
    QCOMPARE(missing.err, QString("mareldo-cli report: none.jsonl: File not found\n"));
    const CliRun over = runCli({"report", "--html", "runs.jsonl", "runs.jsonl"});
    QCOMPARE(over.code, 2);
    QVERIFY(over.err.contains("are the same file"));
    QCOMPARE(runCli({"report", "runs.jsonl"}).code, 2);
}

QTEST_GUILESS_MAIN(Tst_clireport)
#include "tst_clireport.moc"
