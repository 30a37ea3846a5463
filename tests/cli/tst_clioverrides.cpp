#include "CliProjects.h"
#include "CliRun.h"
#include "EnvironmentGuard.h"
#include "ListText.h"
#include "StandinStarts.h"
#include "TestFixture.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#ifndef Q_OS_WIN
#include <csignal>
#include <unistd.h>
#endif

namespace {

// Holds raw bytes on purpose: \xf3 is a single Latin-1 byte and not valid UTF-8, so a copy that
// went through a text conversion would show. MinorVer and RevisionVer are absent, which lets a
// test see keys being added as well as changed.
const QByteArray kProject = "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"P.exe\"\r\nMajorVer=1\r\n"
                            "AutoIncrementVer=1\r\nTitle=\"Relat\xf3rio\"\r\n";

// A project whose one source holds `source`, its compiled file older than it.
QString writeProject(const TestFixture& fx, const QByteArray& source = "x")
{
    // The two bytes of P.exe serve later as a mark: a size of still 2 shows that no build wrote
    // over it.
    fx.write("P/m.bas", source, T + 20);
    fx.write("P/P.exe", "MZ", T + 10);
    return fx.write("P/P.vbp", kProject, T);
}

// The copies of the project left in its folder.
QStringList copiesIn(const QString& folder)
{
    // Hidden files are listed too, so a copy cannot escape the count by its attributes.
    // P.mareldo-12.vbp would match; P.vbp does not.
    return QDir(folder).entryList({"*.mareldo-*"}, QDir::Files | QDir::Hidden);
}

// What must stay the same in a project file across a build. The time is kept beside the hash
// because writing the same bytes back would pass the hash alone.
struct Original
{
    QByteArray hash;
    FileTime time;
};

Original originalOf(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty hash, so a project that vanished during the build does not
    // compare equal to its earlier state.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return {QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256),
            FileTimes::lastModified(path, "test")};
}

} // namespace

class Tst_clioverrides : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // No output folder is set here; the runs of this class name a --log file inside their own
    // fixture instead.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void badSettingsStartNothing_data();
    void badSettingsStartNothing();
    void compilerGetsOneDefineAndTheOutputFolder();
    void copyHoldsOnlyTheChangedLines();
    void originalUntouchedHoweverTheBuildEnds_data();
    void originalUntouchedHoweverTheBuildEnds();
    void interruptLeavesNoCopy();
    void twoVariantsNeverBuildAtOnce();
    void successRuleReadsTheCopysName();
    void profileOfTheListThenTheOptions();
    void statusLooksInTheOutputFolder();
    void settingsEnterTheExactCheck();
};

// A leading @ marks a path inside the fixture. The rows are made before the test function creates
// that fixture, so the path can only be filled in there.
void Tst_clioverrides::badSettingsStartNothing_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("why");
    QTest::newRow("define name") << QStringList{"--define", "9LIVES=1"} << "--define: 9LIVES=1";
    QTest::newRow("define value") << QStringList{"--define", "A=99999"} << "-32768 to 32767";
    // The names differ in case alone: defines are compared without regard to it, as are the keys
    // in the "set twice" row.
    QTest::newRow("define twice") << QStringList{"--define", "Debug=1", "--define", "DEBUG=0"}
                                  << "given twice";
    QTest::newRow("version short") << QStringList{"--set-version", "2.1"} << "--set-version";
    QTest::newRow("version empty") << QStringList{"--set-version", ""} << "--set-version";
    // One above the highest number allowed in a version part.
    QTest::newRow("revision too high")
        << QStringList{"--set-version", "1.0.10000"} << "each from 0 to 9999";
    QTest::newRow("set without value") << QStringList{"--set", "Title"} << "KEY=VALUE";
    // Written out as it stands, this value would put a second line, a Module entry, into the
    // project.
    QTest::newRow("set a line end")
        << QStringList{"--set", "Title=A\r\nModule=X; x.bas"} << "line end";
    QTest::newRow("set a source") << QStringList{"--set", "Form=f.frm"} << "cannot be set";
    QTest::newRow("set twice") << QStringList{"--set", "Title=A", "--set", "TITLE=B"} << "twice";
    // The version option already sets RevisionVer, so a second source for the same key is refused
    // rather than ranked.
    QTest::newRow("set beside the version")
        << QStringList{"--set-version", "1.2.3", "--set", "RevisionVer=9"} << "by the version";
    QTest::newRow("outdir a file") << QStringList{"--outdir", "@P/m.bas"} << "not a folder";
    QTest::newRow("outdir empty") << QStringList{"--outdir", ""} << "an output folder";
    // m.bas is a file, so no folder can be made below it.
    QTest::newRow("outdir cannot be made")
        << QStringList{"--outdir", "@P/m.bas/out"} << "cannot be made";
    // The test passes a bare project, and a profile can only come from a target list.
    QTest::newRow("profile nowhere") << QStringList{"--profile", "Release"} << "no target list";
}

// A setting that cannot be used is known before anything starts: exit 2 with the reason, no
// compiler started, no copy made, the log untouched.
void Tst_clioverrides::badSettingsStartNothing()
{
    QFETCH(QStringList, options);
    QFETCH(QString, why);
    TestFixture fx;
    const QString project = writeProject(fx);
    for (QString& option : options) {
        // "@P/m.bas" becomes the full path of that file in the fixture; other options pass
        // unchanged.
        if (option.startsWith('@'))
            option = fx.path(option.mid(1));
    }
    const EnvironmentGuard record("STANDIN_STARTS");
    record.set(fx.path("starts.txt"));
    for (const QString command : {"build", "status"}) {
        if (command == QString("status") && why == "cannot be made")
            continue; // status makes no folder
        const CliRun run =
            runWithCompiler(VB6_STANDIN, QStringList{command} + options +
                                             QStringList{"--log", fx.path("saida.txt"), project});
        QCOMPARE(run.code, 2);
        // The message names the command that was given, so build and status each report under
        // their own name.
        QVERIFY2(run.err.startsWith("mareldo-cli " + command + ": "), qPrintable(run.err));
        QVERIFY2(run.err.contains(why), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }
    // Checked after both commands have run: neither file may even exist, as opposed to being
    // empty.
    QVERIFY(!QFile::exists(fx.path("starts.txt")));
    QVERIFY(!QFile::exists(fx.path("saida.txt")));
    QCOMPARE(copiesIn(fx.path("P")), QStringList());
}

void Tst_clioverrides::compilerGetsOneDefineAndTheOutputFolder()
{
    TestFixture fx;
    const QString project = writeProject(fx);
    const EnvironmentGuard record("STANDIN_STARTS");
    record.set(fx.path("starts.txt"));
    // Neither builds nor release exists yet, so the build has to make both levels.
    const QString out = fx.path("builds/release");
    const CliRun run = runWithCompiler(VB6_STANDIN, {"build", "--define", "RELEASE=1", "--define",
                                                     "Trace=-1", "--outdir", out, "--log",
                                                     fx.path("saida.txt"), "--json", project});
    QCOMPARE(run.code, 0);
    const QList<QStringList> started = standinStarts(fx.path("starts.txt"));
    QCOMPARE(started.size(), 1);
    // Only switches: the project itself is given, no copy of it.
    QCOMPARE(started[0].mid(0, 2), QStringList({"/make", project}));
    // The two defines arrive as one /d argument, joined by a colon in the order given. Arguments 2
    // and 3 are passed over by mid(4) and not compared here.
    QCOMPARE(started[0].mid(4), QStringList({"/outdir", out, "/d", "RELEASE=1:Trace=-1"}));
    QVERIFY(QFileInfo(out + "/P.exe").isFile());
    QCOMPARE(QFile(fx.path("P/P.exe")).size(), 2); // the one under Path32 is left alone

    const QJsonObject built =
        QJsonDocument::fromJson(run.out.toUtf8()).object()["projects"][0].toObject();
    QCOMPARE(built["status"].toString(), QString("ok"));
    const QJsonObject overrides = built["overrides"].toObject();
    // An override is a pair of the value before and the value now. The project file has no such
    // setting, so the first half is null.
    QCOMPARE(overrides["/d"].toArray(), QJsonArray({QJsonValue(), "RELEASE=1:Trace=-1"}));
    QCOMPARE(overrides["/outdir"].toArray(), QJsonArray({QJsonValue(), out}));
}

// The compiler reads a copy beside the project that differs from it in the changed lines only.
void Tst_clioverrides::copyHoldsOnlyTheChangedLines()
{
    TestFixture fx;
    const QString project = writeProject(fx);
    const EnvironmentGuard record("STANDIN_STARTS");
    record.set(fx.path("starts.txt"));
    // 3.2.100 splits into MajorVer, MinorVer and RevisionVer. ExeName32 is set to the value it
    // already has, to see that this too is reported. --keep-temp is needed because the copy would
    // otherwise be gone before it can be read.
    const CliRun run = runWithCompiler(VB6_STANDIN, {"build", "--set-version", "3.2.100", "--set",
                                                     "VersionCompanyName=Acme Ltda", "--set",
                                                     "ExeName32=P.exe", "--keep-temp", "--json",
                                                     "--log", fx.path("saida.txt"), project});
    QCOMPARE(run.code, 0);
    const QStringList copies = copiesIn(fx.path("P"));
    QCOMPARE(copies.size(), 1);
    const QString copy = fx.path("P/" + copies[0]);
    QVERIFY2(QRegularExpression("^P\\.mareldo-[0-9]+\\.vbp$").match(copies[0]).hasMatch(),
             qPrintable(copies[0]));
    QCOMPARE(run.err, "mareldo-cli build: kept the copy " + copy + "\n");
    QCOMPARE(standinStarts(fx.path("starts.txt"))[0].mid(0, 2), QStringList({"/make", copy}));

    QFile file(copy);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Keys already there are changed in their place: MajorVer goes from 1 to 3 and
    // AutoIncrementVer from 1 to 0. Missing ones are added at the end, the text value in quotes.
    // The \xf3 byte survives. The copy is read after the build and still says 100, as counting up
    // is switched off in it.
    QCOMPARE(file.readAll(),
             QByteArray("Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"P.exe\"\r\nMajorVer=3\r\n"
                        "AutoIncrementVer=0\r\nTitle=\"Relat\xf3rio\"\r\nMinorVer=2\r\n"
                        "RevisionVer=100\r\nVersionCompanyName=\"Acme Ltda\"\r\n"));
    const QJsonObject built =
        QJsonDocument::fromJson(run.out.toUtf8()).object()["projects"][0].toObject();
    QCOMPARE(built["keptCopy"].toString(), copy);
    const QJsonObject overrides = built["overrides"].toObject();
    QCOMPARE(overrides["MajorVer"].toArray(), QJsonArray({"1", "3"}));
    QCOMPARE(overrides["AutoIncrementVer"].toArray(), QJsonArray({"1", "0"}));
    QCOMPARE(overrides["MinorVer"].toArray(), QJsonArray({QJsonValue(), "2"}));
    // Both halves come without the quotes that surround the name in the file.
    QCOMPARE(overrides["ExeName32"].toArray(), QJsonArray({"P.exe", "P.exe"}));
    // Four keys come from the version, counting AutoIncrementVer, and two from --set.
    QCOMPARE(overrides.size(), 6);
}

void Tst_clioverrides::originalUntouchedHoweverTheBuildEnds_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("jobs");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("status");
    QTest::newRow("success") << QByteArray("x") << "1" << 0 << "ok";
    QTest::newRow("success, two compilers") << QByteArray("x") << "2" << 0 << "ok";
    QTest::newRow("compile error") << QByteArray("' STANDIN:FAIL\r\n") << "1" << 1 << "erro";
    QTest::newRow("time-out") << QByteArray("' STANDIN:HANG\r\n") << "1" << 1 << "erro";
    QTest::newRow("time-out, two compilers")
        << QByteArray("' STANDIN:HANG\r\n") << "2" << 1 << "erro";
}

// The original project file keeps its bytes and its time, and no copy is left, however the
// build ends. (The stand-in counts the revision up in the file it is given, as VB6 does.)
void Tst_clioverrides::originalUntouchedHoweverTheBuildEnds()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, jobs);
    QFETCH(int, code);
    QFETCH(QString, status);
    TestFixture fx;
    const QString project = writeProject(fx, source);
    const Original before = originalOf(project);
    // Setting a key forces a copy, which a define alone would not. AutoIncrementVer stays 1 here,
    // so the revision is counted up in whatever file the compiler was given; had that been the
    // original, its hash would differ below.
    const CliRun run =
        runWithCompiler(VB6_STANDIN, {"build", "--set", "Title=Nightly", "--timeout", "2", "--jobs",
                                      jobs, "--log", fx.path("saida.txt"), project});
    QCOMPARE(run.code, code);
    QVERIFY2(run.out.startsWith(status + "\t"), qPrintable(run.out));
    const Original after = originalOf(project);
    QCOMPARE(after.hash, before.hash);
    QCOMPARE(after.time, before.time);
    QCOMPARE(copiesIn(fx.path("P")), QStringList());
}

// Ctrl+C in the middle of a build: the compiler ends, and so does its copy.
void Tst_clioverrides::interruptLeavesNoCopy()
{
#ifdef Q_OS_WIN
    QSKIP("signals are for POSIX");
#else
    TestFixture fx;
    const QString project = writeProject(fx, "' STANDIN:HANG\r\n");
    const Original before = originalOf(project);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MARELDO_VB6", VB6_STANDIN);
    environment.insert("STANDIN_STARTS", fx.path("starts.txt"));
    QProcess run;
    run.setProcessEnvironment(environment);
    // Runs in the child before the program is loaded. An ignored SIGINT is inherited across exec,
    // for instance from a shell that started the tests in the background, and the signal sent
    // below would then do nothing.
    run.setChildProcessModifier([] { ::signal(SIGINT, SIG_DFL); });
    run.start(MARELDO_CLI,
              {"build", "--set-version", "1.0.0", "--log", fx.path("saida.txt"), project});
    QVERIFY(run.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(standinStarts(fx.path("starts.txt")).size(), 1, 60000);
    // Proves that there is a copy to clean up; without it the empty list at the end would say
    // nothing. The signal then goes to the program alone, not to a process group as from a
    // terminal, so ending the compiler is left to the program.
    QCOMPARE(copiesIn(fx.path("P")).size(), 1);
    ::kill(static_cast<pid_t>(run.processId()), SIGINT);
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), SIGINT);
    QCOMPARE(copiesIn(fx.path("P")), QStringList());
    QCOMPARE(originalOf(project).hash, before.hash);
    QCOMPARE(originalOf(project).time, before.time);
#endif
}

// Two runs build one project with other settings: the second's compiler starts once the first's
// has ended, as both would write their objects beside the same sources.
void Tst_clioverrides::twoVariantsNeverBuildAtOnce()
{
    TestFixture fx;
    // The sleep keeps the first compiler busy long enough for the second run to reach the point
    // where it has to wait.
    const QString project = writeProject(fx, "' STANDIN:SLEEP=2000\r\n");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MARELDO_VB6", VB6_STANDIN);
    environment.insert("STANDIN_STARTS", fx.path("starts.txt"));
    QProcess first;
    QProcess second;
    for (QProcess* run : {&first, &second})
        run->setProcessEnvironment(environment);
    first.start(MARELDO_CLI, {"build", "--define", "A=1", "--set-version", "1.0.0", "--log",
                              fx.path("first.txt"), project});
    // The second run may begin only when the first's compiler is at work; otherwise it would be
    // open which of them goes first.
    QTRY_COMPARE_WITH_TIMEOUT(standinStarts(fx.path("starts.txt")).size(), 1, 60000);
    second.start(MARELDO_CLI, {"build", "--define", "A=2", "--set-version", "2.0.0", "--log",
                               fx.path("second.txt"), project});
    QVERIFY(second.waitForStarted());
    // Gives the second run a full second in which it would start its compiler if nothing held it
    // back.
    QTest::qWait(1000);
    QCOMPARE(standinStarts(fx.path("starts.txt")).size(), 1);
    // Without this, a count of one could also mean that the second run was merely slow. The first
    // must still be running for the count to show waiting.
    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(first.waitForFinished(60000));
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);
    const QList<QStringList> started = standinStarts(fx.path("starts.txt"));
    QCOMPARE(started.size(), 2);
    // The later start carries the second run's define, so the two variants were not mixed up.
    QCOMPARE(started[1].mid(4), QStringList({"/d", "A=2"}));
    QCOMPARE(copiesIn(fx.path("P")), QStringList());
}

// The build is named by the copy's compiled file: a project built under another name succeeds,
// and its own compiled file stays as it was.
void Tst_clioverrides::successRuleReadsTheCopysName()
{
    TestFixture fx;
    const QString project = writeProject(fx);
    const CliRun run = runWithCompiler(VB6_STANDIN, {"build", "--set", "ExeName32=Nightly.exe",
                                                     "--log", fx.path("saida.txt"), project});
    QCOMPARE(run.code, 0);
    // The output line still names P.vbp: neither the copy's name nor the changed program name
    // takes its place.
    QVERIFY2(run.out.startsWith("ok\tno\tEXE\tP.vbp\t"), qPrintable(run.out));
    QVERIFY(QFile::exists(fx.path("P/Nightly.exe")));
    QCOMPARE(QFile(fx.path("P/P.exe")).size(), 2);
}

// A list's profile gives the settings; an option given beside it changes one of them.
void Tst_clioverrides::profileOfTheListThenTheOptions()
{
    TestFixture fx;
    const QString project = writeProject(fx);
    // The sections follow the ordinary list text. RELEASE=yes is not a number, so the Broken
    // profile cannot be used, but it must not disturb a build that asks for the other one.
    const QString list = fx.write(
        "l.vbc", listFile(1, {project}) + "[Profile:Release]\r\nDefine=RELEASE=1:TRACE=1\r\n"
                                          "OutDir=out\r\nVersion=2.0.7\r\nSet.Title=Release\r\n"
                                          "[Profile:Broken]\r\nDefine=RELEASE=yes\r\n");
    const EnvironmentGuard record("STANDIN_STARTS");
    record.set(fx.path("starts.txt"));
    // "release" finds [Profile:Release], as case does not matter. The option replaces TRACE alone:
    // the profile's RELEASE=1:TRACE=1 turns into RELEASE=1:TRACE=0.
    const CliRun run =
        runWithCompiler(VB6_STANDIN, {"build", "--profile", "release", "--define", "TRACE=0",
                                      "--json", "--log", fx.path("saida.txt"), list});
    QCOMPARE(run.code, 0);
    const QStringList arguments = standinStarts(fx.path("starts.txt")).value(0);
    // The profile's folder is taken from the list's.
    QCOMPARE(arguments.mid(4), QStringList({"/outdir", fx.path("out"), "/d", "RELEASE=1:TRACE=0"}));
    QVERIFY(QFile::exists(fx.path("out/P.exe")));
    const QJsonObject overrides =
        QJsonDocument::fromJson(run.out.toUtf8()).object()["projects"][0]["overrides"].toObject();
    QCOMPARE(overrides["MajorVer"].toArray(), QJsonArray({"1", "2"}));
    // The old title is read as Latin-1, so the single byte \xf3 must come out as the right
    // character in the JSON.
    QCOMPARE(overrides["Title"].toArray(),
             QJsonArray({QString::fromLatin1("Relat\xf3rio"), "Release"}));

    const CliRun broken = runWithCompiler(
        VB6_STANDIN, {"build", "--profile", "Broken", "--log", fx.path("saida.txt"), list});
    QCOMPARE(broken.code, 2);
    QVERIFY2(broken.err.contains("profile Broken: RELEASE=yes"), qPrintable(broken.err));
    // Still the one start of the first run: the broken profile was refused before a compiler came
    // into play.
    QCOMPARE(standinStarts(fx.path("starts.txt")).size(), 1);
}

// status reads the project as the build would make it: the compiled file in the output folder,
// under the name given.
void Tst_clioverrides::statusLooksInTheOutputFolder()
{
    TestFixture fx;
    const QString project = writeProject(fx);
    // At T + 30 this file is newer than m.bas at T + 20, so the project counts as up to date only
    // if status looks here and under this name. P/P.exe at T + 10 would make it stale.
    fx.write("out/Other.exe", "MZ", T + 30);
    const QStringList base{"status", "--log", fx.path("saida.txt")};
    QVERIFY(runCli(base + QStringList{project}).out.startsWith("compilavel\t"));
    const CliRun there = runCli(
        base + QStringList{"--outdir", fx.path("out"), "--set", "ExeName32=Other.exe", project});
    QCOMPARE(there.code, 0);
    QVERIFY2(there.out.startsWith("nao_prec_compilar\t"), qPrintable(there.out));
    const CliRun missing = runCli(base + QStringList{"--outdir", fx.path("out"), project});
    // Only the folder is given, so the name stays P.exe, which is not there; the output must name
    // the path searched. Separators are evened out first, as Windows may print backslashes.
    QVERIFY2(QDir::fromNativeSeparators(missing.out).contains(fx.path("out") + "/P.exe"),
             qPrintable(missing.out));
    QVERIFY(!QFile::exists(fx.path("out/P.exe")));
}

// A build with other settings is another build: the exact check calls the project stale.
void Tst_clioverrides::settingsEnterTheExactCheck()
{
    TestFixture fx;
    const QString project = writeProject(fx);
    // Build and status must share these options: what the build stores in the state folder is what
    // status later compares with.
    const QStringList exact{"--exact", "--state", fx.path("state"), "--log", fx.path("saida.txt")};
    QCOMPARE(runWithCompiler(VB6_STANDIN,
                             QStringList{"build", "--define", "A=1"} + exact + QStringList{project})
                 .code,
             0);
    // Runs status with the given settings and hands back only its text; the exit code is not
    // looked at.
    const auto status = [&](const QStringList& settings) {
        return runWithCompiler(VB6_STANDIN, QStringList{"status", "--explain"} + settings + exact +
                                                QStringList{project})
            .out;
    };
    QVERIFY2(status({"--define", "A=1"}).startsWith("nao_prec_compilar\t"),
             qPrintable(status({"--define", "A=1"})));
    QVERIFY2(status({"--define", "A=2"}).startsWith("compilavel\t"),
             qPrintable(status({"--define", "A=2"})));
    // --explain has to name the overrides as the reason, and not a change in some file.
    QVERIFY(status({"--define", "A=2"}).contains("overrides"));
    // Leaving the define out differs from the build just as much as giving it another value does.
    QVERIFY(status({}).startsWith("compilavel\t"));
}

QTEST_GUILESS_MAIN(Tst_clioverrides)
#include "tst_clioverrides.moc"
