/*
 * Checks how project durations are read out of JUnit reports and run histories, how the plan
 * command deals the projects of a level into shares by them, and what GitLab pipeline it prints.
 * Helpers make the timings contents and the project trees, a TestFixture holds them as files, and
 * runCli or runWithCompiler runs the program on them. The tests then compare exit code, standard
 * output and standard error, by which a refusal (non-zero code, nothing printed) is told from a
 * warning (code 0, plan still printed). For the shares, the plan is also held against what two
 * build runs with the same list and timings really compile.
 */
#include "cli/BuildTimings.h"
#include "cli/JUnitReport.h"
#include "platform/MareldoError.h"
#include "platform/TextFile.h"

#include "CliProjects.h"
#include "CliRun.h"
#include "CurrentFolder.h"
#include "EnvironmentGuard.h"
#include "ListText.h"
#include "TestFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// The full path goes in beside the bare file name because the tests look a duration up by the
// path, not by the name.
JUnitCase junitCase(const QString& path, double seconds)
{
    return {QFileInfo(path).fileName(), path, QStringLiteral("ok"), {}, {}, seconds, {}, {}};
}

// A run of the history: each project with its status and duration.
QByteArray historyRun(const QList<std::tuple<QString, QString, double>>& projects)
{
    QJsonArray array;
    for (const auto& [path, status, seconds] : projects)
        array.append(QJsonObject{{"project", path}, {"status", status}, {"duration", seconds}});
    // Compact JSON has no line breaks and the newline ends the run, so runs are joined with + into
    // a history of one object a line. Every run made here carries the same time, so which one is
    // newest follows from the order of the lines alone.
    return QJsonDocument(QJsonObject{{"time", "2027-01-02T06:00:00Z"}, {"projects", array}})
               .toJson(QJsonDocument::Compact) +
           '\n';
}

// Six stale libraries P1..P6 in level 0 and Top, which uses P1, in level 1.
QStringList writeLevels(const TestFixture& fx)
{
    // The order matters to the callers: paths[0] to paths[5] are P1 to P6 and paths[6] is Top.
    QStringList paths;
    for (int i = 1; i <= 6; ++i)
        paths.append(writeLinked(fx, QStringLiteral("P%1").arg(i)));
    paths.append(writeLinked(fx, "Top", {"Reference=*\\A..\\P1\\P1.vbp"}));
    return paths;
}

// Cuts each path to its file name up to the first dot, so that /x/P1/P1.vbp gives P1. Order and
// duplicates stay, since the tests compare the order within a share too.
QStringList baseNames(const QJsonArray& paths)
{
    QStringList names;
    for (const QJsonValue& path : paths)
        names.append(QFileInfo(path.toString()).baseName());
    return names;
}

// The words a POSIX shell makes of a command line whose first word is the program.
QStringList shellWords(const QString& command, const QStringList& environment)
{
    QProcess shell;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // Cut at the first = sign, so that a value may hold one itself: A=b=c gives A the value b=c.
    for (const QString& variable : environment)
        variables.insert(variable.section('=', 0, 0), variable.section('=', 1));
    variables.insert("MARELDO_CLI", "printf");
    shell.setProcessEnvironment(variables);
    // printf FORMAT WORDS...: the program's place takes the format, one word a line.
    shell.start("/bin/sh", {"-c", QString(command).replace(QStringLiteral("\"$MARELDO_CLI\""),
                                                           QStringLiteral("printf '%s\\n'"))});
    shell.waitForFinished();
    // Skipping empty parts drops the end after the last newline, but an empty word as well, and a
    // word that holds a newline would come out as two. The words compared here must be neither.
    return QString::fromUtf8(shell.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The text of a YAML double-quoted scalar as a reader of YAML takes it.
QString yamlText(QStringView quoted)
{
    QString text;
    // Runs from 1 to the last character but one, which leaves the two quotes out. The argument
    // must therefore be the scalar alone, with no indent before it and no text after it.
    for (qsizetype i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] != QLatin1Char('\\')) {
            text += quoted[i];
        } else if (quoted[++i] == QLatin1Char('u')) {
            text += QChar(quoted.mid(i + 1, 4).toUShort(nullptr, 16));
            i += 4;
        } else {
            // Any other escape gives the character after the backslash, which is right for an
            // escaped quote or backslash; \n would give the letter n.
            text += quoted[i];
        }
    }
    return text;
}

// The lines of one job of a pipeline, from its name to the next empty line.
QString jobOf(const QString& yaml, const QString& name)
{
    // The newline in front ties the match to the start of a line, so that the same name inside
    // another job or in the list of stages is not taken for the job.
    const qsizetype start = yaml.indexOf("\n\"" + name + "\":\n");
    if (start < 0)
        return {};
    const qsizetype end = yaml.indexOf("\n\n", start + 1);
    // The text ends before the first of the two newlines, so the job's last line has no newline of
    // its own unless the job runs to the end of the text. A search that ends in a newline does not
    // find that last line.
    return yaml.mid(start + 1, end < 0 ? -1 : end - start - 1);
}

} // namespace

// Has no fields: each test makes its own files, so the tests can run alone or in any order. A slot
// ending in _data fills the rows for the slot of the same name, which Qt Test runs once a row.
class Tst_cliplan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timingsRead_data();
    void timingsRead();
    void sharesByTimings_data();
    void sharesByTimings();
    void timingsThatHoldNone();
    void largeHistoryIsReadFromItsEnd();
    void planUsage_data();
    void planUsage();
    void gitLabPipeline();
    void pipelineRefusesFilesItCannotCarry_data();
    void pipelineRefusesFilesItCannotCarry();
};

void Tst_cliplan::timingsRead_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("project");
    QTest::addColumn<double>("seconds"); // below 0: none
    // Empty when the contents must be read. Otherwise a part of the description of the
    // MareldoError expected, and the seconds of the row are not compared.
    QTest::addColumn<QString>("error");

    const QString a = QStringLiteral("/p/A/A.vbp");
    const QString b = QStringLiteral("/p/B/B.vbp");
    QTest::newRow("junit: a case's time")
        << JUnitReport::toXml({junitCase(b, 1), junitCase(a, 2.5)}) << a << 2.5 << "";
    QTest::newRow("junit: a project it does not name")
        << JUnitReport::toXml({junitCase(b, 1)}) << a << -1.0 << "";
    QTest::newRow("junit: the later of two cases, as reports put together")
        << JUnitReport::toXml({junitCase(a, 1), junitCase(a, 3)}) << a << 3.0 << "";
    QTest::newRow("junit: an empty report") << JUnitReport::toXml({}) << a << -1.0 << "";
    QTest::newRow("junit: cut short")
        << QByteArray("<testsuites><testsuite><testcase file=\"/p/A/A.vbp\" time=\"1\">") << a
        << -1.0 << "not a JUnit report";
    QTest::newRow("junit: another kind of XML")
        << QByteArray("<html><body/></html>") << a << -1.0 << "no testsuite";
    // A failed build counts as well, as it took its time: the 7 seconds of the later run replace
    // the 5 of the earlier one.
    QTest::newRow("history: the newest run")
        << historyRun({{a, "ok", 5}, {b, "ok", 1}}) + historyRun({{a, "erro", 7}}) << a << 7.0
        << "";
    // The 0 of a run that did not build the project is no duration. Taken as one, it would hide
    // the 5 seconds of the last real build and make the project weigh nothing in a share.
    QTest::newRow("history: a project the newest run did not build")
        << historyRun({{a, "ok", 5}}) + historyRun({{a, "nao_prec_compilar", 0}}) << a << 5.0 << "";
    // Here the built field alone says so, as the project has no status. The line also ends without
    // a newline, and must still be read as a run.
    QTest::newRow("history: a project the newest run says it did not build")
        << historyRun({{a, "ok", 5}}) +
               R"({"projects": [{"project": "/p/A/A.vbp", "built": false, "duration": 0.2}]})"
        << a << 5.0 << "";
    QTest::newRow("history: named with the other separator and letter case")
        << historyRun({{"/p/Sub\\Proj.vbp", "ok", 4}}) << "/p/sub/proj.vbp" << 4.0 << "";
    QTest::newRow("history: empty lines between runs") << "\n" + historyRun({{a, "ok", 2}}) + "\n\n"
                                                       << a << 2.0 << "";
    QTest::newRow("history: a line that is no JSON")
        << historyRun({{a, "ok", 5}}) + "{\"projects\": [\n"
        << a << -1.0 << "line 2";
    QTest::newRow("neither: a list file") << QByteArray("[DadosProjetos]\r\nCount=0\r\n") << a
                                          << -1.0 << "neither a JUnit report nor a run history";
    QTest::newRow("neither: empty") << QByteArray() << a << -1.0 << "neither";
}

void Tst_cliplan::timingsRead()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, project);
    QFETCH(double, seconds);
    QFETCH(QString, error);
    try {
        const std::optional<double> found = BuildTimings::fromContents(contents).seconds(project);
        // Reached only when nothing was thrown, which is a failure for a row that expects an
        // error.
        QVERIFY2(error.isEmpty(), "read without the error expected");
        QCOMPARE(found.value_or(-1), seconds);
    } catch (const MareldoError& failure) {
        // The test for an empty error has to be there: every text contains the empty string, so
        // without it an unexpected exception would pass in a row that expects a duration.
        QVERIFY2(!error.isEmpty() && failure.description().contains(error),
                 qPrintable(failure.description()));
    }
}

void Tst_cliplan::sharesByTimings_data()
{
    QTest::addColumn<QString>("timings"); // the seconds of P1..P6, "-" for none
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected"); // the two shares of level 0
    QTest::newRow("no timings") << "- - - - - -"
                                << "junit"
                                << "P1 P3 P5 | P2 P4 P6";
    // The 30 seconds of P1 outweigh the other five together (5 times 5 is 25), so all of them go
    // to the second share.
    QTest::newRow("all, one long project") << "30 5 5 5 5 5"
                                           << "junit"
                                           << "P1 | P2 P3 P4 P5 P6";
    // 9 and 7 open the shares, 6 joins 7, 4 joins 9; at 13 each the first takes 3, the other 2.
    QTest::newRow("all, from the history") << "4 9 2 7 3 6"
                                           << "history"
                                           << "P1 P2 P5 | P3 P4 P6";
    // The two known times, 9 and 1, fall in different shares, and the projects without a time
    // alternate between them: P1 and P4 join P2, P3 and P6 join P5.
    QTest::newRow("some") << "- 9 - - 1 -"
                          << "history"
                          << "P1 P2 P4 | P3 P5 P6";
}

// The plan shows the shares that each agent then builds, whatever the timings.
void Tst_cliplan::sharesByTimings()
{
    QFETCH(QString, timings);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    TestFixture fx;
    const QStringList paths = writeLevels(fx);
    const QString list = fx.write("l.vbc", listFile(paths.size(), paths));
    const QStringList seconds = timings.split(' ');
    QList<JUnitCase> cases;
    QList<std::tuple<QString, QString, double>> newest;
    QList<std::tuple<QString, QString, double>> older;
    double longest = 0;
    for (int i = 0; i < seconds.size(); ++i) {
        if (seconds[i] == "-")
            continue;
        // An older run that would deal them otherwise: the newest alone counts.
        older.append({paths[i], "ok", i == 5 ? 50.0 : 1.0});
        cases.append(junitCase(paths[i], seconds[i].toDouble()));
        newest.append({paths[i], "ok", seconds[i].toDouble()});
        longest = std::max(longest, seconds[i].toDouble());
    }
    // Its 8 seconds must not weigh on the shares of level 0. In the row without timings it is also
    // the one time in the report, so that the file is not one that holds none, for which a warning
    // is expected elsewhere.
    cases.append(junitCase(paths[6], 8)); // Top, of the other level
    // The older run is put first because the later line is the newer run.
    const QString file =
        fx.write("timings", format == "junit" ? JUnitReport::toXml(cases)
                                              : historyRun(older) + historyRun(newest));

    const CliRun plan = runCli({"plan", "--json", "--shards", "2", "--timings", file, list});
    QCOMPARE(plan.code, 0);
    const QJsonArray levels =
        QJsonDocument::fromJson(plan.out.toUtf8()).object()["levels"].toArray();
    QCOMPARE(levels.size(), 2);
    const QJsonArray shares = levels[0].toObject()["shares"].toArray();
    QCOMPARE(shares.size(), 2);
    QStringList planned;
    QList<double> sums;
    for (const QJsonValue& share : shares) {
        planned.append(baseNames(share.toObject()["projects"].toArray()).join(' '));
        sums.append(share.toObject()["seconds"].toDouble());
    }
    QCOMPARE(planned.join(" | "), expected);
    // When each project goes to the share with the smaller sum, the gap cannot grow past the
    // longest project: 30 and 25 differ by 5, 16 and 15 by 1. Without timings both sums and the
    // longest are 0, and the check still holds.
    QVERIFY2(std::abs(sums[0] - sums[1]) <= longest, qPrintable(plan.out));
    // Top alone in its level: one share, whatever --shards asks.
    QCOMPARE(levels[1].toObject()["shares"].toArray().size(), 1);
    // The text plan has one line a share, split by tabs: level, share of shares counted from 1,
    // seconds with three decimals, then the paths. It must agree with the JSON plan in the sum and
    // in the order of the projects.
    QCOMPARE(runCli({"plan", "--shards", "2", "--timings", file, list}).out.section('\n', 0, 0),
             "0\t1/2\t" + QString::number(sums[0], 'f', 3) + '\t' +
                 shares[0].toObject()["projects"].toVariant().toStringList().join('\t'));

    // Each agent builds its share of the plan, and nothing else.
    const QString log = fx.path("saida.txt");
    QStringList built;
    for (int shard = 1; shard <= 2; ++shard) {
        // Nothing passes from the plan to the builds. They get the same list, timings and number
        // of shares, and must work out the same division by themselves.
        const CliRun run = runWithCompiler(VB6_STANDIN, {"build", "--level", "0", "--shard",
                                                         QString("%1/2").arg(shard), "--timings",
                                                         file, "--json", "--log", log, list});
        QCOMPARE(run.code, 0);
        QJsonArray names;
        for (const QJsonValue& project :
             QJsonDocument::fromJson(run.out.toUtf8()).object()["projects"].toArray()) {
            // An exitCode marks a project that was compiled in this run; others that the output
            // names are left out.
            if (project.toObject().contains("exitCode"))
                names.append(project.toObject()["path"]);
        }
        built.append(baseNames(names).join(' '));
    }
    QCOMPARE(built.join(" | "), expected);
    // Projects without a time bring no warning as long as the file holds a time for some project.
    QVERIFY2(plan.err.isEmpty(), qPrintable(plan.err));
}

// A history larger than a file read whole gives the times of its newest runs.
void Tst_cliplan::largeHistoryIsReadFromItsEnd()
{
    TestFixture fx;
    const QString a = fx.path("A/A.vbp");
    const QString b = fx.path("B/B.vbp");
    const QByteArray filler = historyRun({{b, "ok", 2}});
    QByteArray history = historyRun({{a, "ok", 1}});
    // The loop ends past the limit, so the file cannot be read whole. Project a stands in the
    // first line with 1 second and in the last with 9, and b in the filler between, so the values
    // below show which end was read.
    while (history.size() <= TextFile::kMaxReadBytes)
        history += filler;
    history += historyRun({{a, "ok", 9}});
    const QString path = fx.write("history", history);
    const BuildTimings timings = BuildTimings::read(path);
    QCOMPARE(timings.seconds(a).value_or(-1), 9.0);
    QCOMPARE(timings.seconds(b).value_or(-1), 2.0);

    // A report as large cannot be read from its end: it is refused.
    QByteArray report = JUnitReport::toXml({junitCase(a, 1)});
    // The padding goes between the XML declaration, which must come first, and the root element.
    // The report stays well-formed, so its size is the one reason to refuse it.
    report.insert(report.indexOf("<testsuites"),
                  "<!--" + QByteArray(TextFile::kMaxReadBytes, ' ') + "-->\n");
    const CliRun plan =
        runCli({"plan", "--shards", "2", "--timings", fx.write("junit.xml", report), a});
    QCOMPARE(plan.code, 2);
    QVERIFY2(plan.err.contains(TextFile::tooLargeText()), qPrintable(plan.err));
}

// A file that holds no time, as a history of another shape reads, is said to hold none.
void Tst_cliplan::timingsThatHoldNone()
{
    TestFixture fx;
    const QStringList paths = writeLevels(fx);
    const QString list = fx.write("l.vbc", listFile(paths.size(), paths));
    // Valid JSON, but without the projects that a run has: it is read without an error and gives
    // no times.
    const QString file = fx.write("history", "{\"runs\": []}\n");
    const CliRun plan = runCli({"plan", "--shards", "2", "--timings", file, list});
    // Timings without a time are no failure: the warning goes to standard error, and the plan is
    // still printed with sums of 0.
    QCOMPARE(plan.code, 0);
    QVERIFY2(plan.err.contains(file + ": it holds no project's time; the shares are dealt "
                                      "round-robin"),
             qPrintable(plan.err));
    QCOMPARE(plan.out.section('\n', 0, 0),
             "0\t1/2\t0.000\t" + paths[0] + '\t' + paths[2] + '\t' + paths[4]);
}

void Tst_cliplan::planUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("no shares") << QStringList{"plan", "--shards", "0", "x.vbp"} << "--shards";
    QTest::newRow("more shares than a pipeline takes")
        << QStringList{"plan", "--shards", "201", "x.vbp"} << "--shards takes";
    QTest::newRow("shares not a number")
        << QStringList{"plan", "--shards", "some", "x.vbp"} << "--shards takes";
    QTest::newRow("timings alone")
        << QStringList{"plan", "--timings", "t.xml", "x.vbp"} << "--timings goes with";
    QTest::newRow("timings that are not there")
        << QStringList{"plan", "--shards", "2", "--timings", "/nowhere/t.xml", "x.vbp"}
        << "--timings /nowhere/t.xml: File not found";
    QTest::newRow("a pipeline as JSON")
        << QStringList{"plan", "--gitlab-ci", "--json", "x.vbp"} << "does not go with --json";
}

void Tst_cliplan::planUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const CliRun run = runCli(arguments);
    // Wrong options give 2, while a project that a pipeline cannot carry gives 1.
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
}

// The pipeline of a list whose name a shell and YAML would both misread, unquoted.
void Tst_cliplan::gitLabPipeline()
{
#ifdef Q_OS_WIN
    QSKIP("the pipeline's jobs run a POSIX shell, and its list's name holds a double quote");
#endif
    TestFixture fx;
    // The list, the timings and the compiled files expected below are all named relative to this
    // folder. Declared after fx, it is destroyed before it.
    const CurrentFolder top(fx.root());
    // Path32 counts from the project's own folder, so the compiled file is expected as
    // bin/Base.dll and not under Base.
    writeLinked(fx, "Base", {"Path32=\"..\\bin\""});
    QStringList paths{"Base\\Base.vbp"};
    for (const QString name : {"U1", "U2", "U3"}) {
        writeLinked(fx, name, {"Reference=*\\A..\\Base\\Base.vbp"});
        paths.append(name + "\\" + name + ".vbp");
    }
    // Holds a space, an apostrophe, double quotes, a variable and a letter outside ASCII. The
    // shell must hand it over unchanged, with $HOME not expanded.
    const QString listName = QStringLiteral("lista d'Área \"$HOME\".vbc");
    fx.write(listName, listFile(paths.size(), paths));
    fx.write("prev junit.xml", JUnitReport::toXml({}));

    const CliRun plan =
        runCli({"plan", "--gitlab-ci", "--shards", "2", "--timings", "prev junit.xml", listName});
    QCOMPARE(plan.code, 0);
    QVERIFY2(plan.out.contains("\nstages:\n  - \"level-0\"\n  - \"level-1\"\n"),
             qPrintable(plan.out));
    const QString base = jobOf(plan.out, "level-0");
    const QString users = jobOf(plan.out, "level-1");
    // jobOf gives an empty text for a job it does not find, and the check that follows, for a text
    // that must be absent, would pass on it.
    QVERIFY2(!base.isEmpty() && !users.isEmpty(), qPrintable(plan.out));
    // One project is one job; three over the two shares asked.
    QVERIFY2(!base.contains("parallel:"), qPrintable(base));
    QVERIFY2(users.contains("\n  parallel: 2\n"), qPrintable(users));
    QVERIFY2(base.contains("      - \"bin/Base.dll\"\n"), qPrintable(base));
    for (const QString name : {"U1", "U2", "U3"})
        QVERIFY2(users.contains(QString("      - \"%1/%1.dll\"\n").arg(name)), qPrintable(users));
    QVERIFY2(users.contains("    reports:\n      junit: \"junit-1.xml\"\n"), qPrintable(users));
    QVERIFY2(users.contains("\n    - \"junit-1.xml\"\n") || users.contains("  - \"junit-1.xml\"\n"),
             qPrintable(users));

    // The job's command, as YAML gives it to the shell and the shell to the program.
    const QString scriptStart = QStringLiteral("  script:\n    - ");
    const qsizetype script = users.indexOf(scriptStart);
    QVERIFY(script >= 0);
    const QString line = users.mid(script + scriptStart.size()).section('\n', 0, 0);
    // A build that writes a Code Quality report is asked for one, and it is a report.
    const bool codeQuality = runCli({"build", "--help"}).out.contains("--codequality FILE");
    QStringList words{"build",      "--level",        "1",     "--shard",     "2/2",
                      "--timings",  "prev junit.xml", "--log", "saida-1.txt", "--junit",
                      "junit-1.xml"};
    if (codeQuality)
        words << "--codequality"
              << "codequality-1.json";
    // The shell fills the share in from the two variables, which GitLab sets in a parallel job
    // with the index counted from 1, as --shard counts. The -- in front of the list name ends the
    // options.
    QCOMPARE(shellWords(yamlText(line), {"CI_NODE_INDEX=2", "CI_NODE_TOTAL=2"}),
             (words + QStringList{"--", listName}));
    QCOMPARE(users.contains("\n      codequality: \"codequality-1.json\"\n"), codeQuality);

    // The shares of the JSON plan name their compiled files, as a pipeline stashes them.
    const CliRun json = runCli({"plan", "--json", "--shards", "2", listName});
    QStringList compiled;
    for (const QJsonValue& share : QJsonDocument::fromJson(json.out.toUtf8())
                                       .object()["levels"]
                                       .toArray()[1]
                                       .toObject()["shares"]
                                       .toArray())
        compiled += share.toObject()["compiledFiles"].toVariant().toStringList();
    // The order across the shares depends on how the projects were dealt, so the names are sorted
    // before they are compared.
    compiled.sort();
    QCOMPARE(compiled, (QStringList{"U1/U1.dll", "U2/U2.dll", "U3/U3.dll"}));
}

void Tst_cliplan::pipelineRefusesFilesItCannotCarry_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("error");
    // From the folder Odd the first step up reaches the checkout's top, and the other two leave
    // it.
    QTest::newRow("above the checkout")
        << QStringList{"Path32=\"..\\..\\..\\outside\""} << "not under the current folder";
    QTest::newRow("a name GitLab reads as a pattern")
        << QStringList{"ExeName32=\"U*.dll\""} << "GitLab would read the *";
    QTest::newRow("a name GitLab reads as a variable")
        << QStringList{"Path32=\"$HOME\""} << "GitLab would read the $";
}

void Tst_cliplan::pipelineRefusesFilesItCannotCarry()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, error);
    TestFixture fx;
    const CurrentFolder top(fx.root());
    // The row's lines come after the fixed ExeName32, so a row that sets the key again relies on
    // the later value being taken.
    fx.write("Odd/Odd.vbp", ("Type=OleDll\r\nModule=M; m.bas\r\nExeName32=\"Odd.dll\"\r\n" +
                             lines.join("\r\n") + "\r\n")
                                .toUtf8());
    // A project without fault beside the odd one: a single file that cannot be carried must stop
    // the whole pipeline, with nothing on standard output.
    writeLinked(fx, "Fine");
    fx.write("l.vbc", listFile(2, {"Fine\\Fine.vbp", "Odd\\Odd.vbp"}));
    const CliRun plan = runCli({"plan", "--gitlab-ci", "l.vbc"});
    QCOMPARE(plan.code, 1);
    QVERIFY2(plan.err.contains("Odd\\Odd.vbp: its compiled file") && plan.err.contains(error),
             qPrintable(plan.err));
    QVERIFY2(plan.out.isEmpty(), qPrintable(plan.out));
}

// Runs the tests under a QCoreApplication, so that no display is needed. The moc output is
// included below because the Q_OBJECT class stands in this source file and not in a header.
QTEST_GUILESS_MAIN(Tst_cliplan)
#include "tst_cliplan.moc"
