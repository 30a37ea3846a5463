/*
 * Exercises the mareldo-cli commands status, build, order, find, plan and help from the outside,
 * by their exit code, standard output, standard error and the files they leave. A test that needs
 * projects writes them into its own TestFixture with chosen file times, runs the command through
 * runCli or runWithCompiler, and compares the CliRun it gets back. The rows fix a meaning for each
 * exit code: 0 for a finished run, even with stale or missing projects, 1 when a project could not
 * be read or ordered, and 2 when the run is refused. File times are offsets from the shared base
 * T, and those offsets decide which project counts as stale.
 */
#include "BesideTheList.h"
#include "CliProjects.h"
#include "CliRun.h"
#include "CurrentFolder.h"
#include "EnvironmentGuard.h"
#include "ListText.h"
#include "SpecialFiles.h"
#include "TestFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

// Qt Test calls the private slots in the order they are declared. A slot whose name ends in _data
// is not a test: it fills the table for the slot of the same name, which then runs once for each
// row.
class Tst_cli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. Test mode points the writable standard locations at
    // separate test folders, so a run does not touch the settings or data of the user who starts
    // it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void statusPrintsOneLinePerProject();
    void statusJson();
    void statusFindsProjectsBesideTheList();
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
    void orderPrintsWhatEachProjectWaitsFor();
    void orderReportsCyclesAndDuplicates_data();
    void orderReportsCyclesAndDuplicates();
    void groupIsATarget();
    void cascadeNamesTheDependency();
    void damagedStateFileIsALogLine();
};

// Targets are a list of three projects plus one project named directly, so four rows come out in
// the order given. The fourth target repeats Stale.vbp in other letter case: its path column keeps
// the spelling typed, while its name column shows the spelling Stale.vbp.
void Tst_cli::statusPrintsOneLinePerProject()
{
    TestFixture fx;
    writeProjects(fx);
    const QString list = fx.write(
        "demo.vbc",
        listFile(3, {fx.path("Ok/Ok.vbp"), fx.path("Stale/Stale.vbp"), fx.path("Gone/Gone.vbp")}));
    // A log left by an earlier run is deleted first.
    const QString log = fx.write("out/saida.txt", "old line\r\n");

    // The missing Gone.vbp does not change the exit code or write to standard error. It is told
    // only by its status and by empty type and name columns.
    const CliRun run = runCli({"status", "--log", log, list, fx.path("stale/STALE.VBP")});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.err, QString());
    const QStringList expected = {
        "nao_prec_compilar\tno\tEXE\tOk.vbp\t" + fx.path("Ok/Ok.vbp") + "\t",
        "compilavel\tyes\tDLL\tStale.vbp\t" + fx.path("Stale/Stale.vbp") + "\t",
        "nao_verificado\tno\t\t\t" + fx.path("Gone/Gone.vbp") + "\t",
        "compilavel\tyes\tDLL\tStale.vbp\t" + fx.path("stale/STALE.VBP") + "\t",
    };
    // The text ends with a newline, and splitting leaves an empty piece after it. SkipEmptyParts
    // drops that piece, so the four expected rows compare equal.
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts), expected);
    // The old log must be gone and no new one made: a run with nothing to log leaves no file, so a
    // log that exists means there is something to read.
    QVERIFY(!QFile::exists(log));
}

void Tst_cli::statusFindsProjectsBesideTheList()
{
    TestFixture fx;
    const QString list = writeListBesideItsProjects(fx);
    // The list names its projects by relative paths, so the current folder matters here. The
    // object has a name to keep it alive until the test ends; a temporary would be destroyed
    // before the command runs.
    const CurrentFolder here(fx.path("here"));
    const QString log = fx.path("saida.txt");
    const CliRun run = runCli({"status", "--log", log, list});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(run.err, QString());
    // Only a project found beside the list is shown by its full path. The other two rows keep the
    // text of the list, backslashes included.
    const QString beside = fx.path("lists/Beside/Beside.vbp");
    const QStringList expected = {
        "nao_prec_compilar\tno\tEXE\tBeside.vbp\t" + beside + "\t",
        // The current folder's project comes first, as before.
        "compilavel\tyes\tEXE\tBoth.vbp\tBoth\\Both.vbp\t",
        "nao_verificado\tno\t\t\tGone\\Gone.vbp\t",
    };
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts), expected);
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains("Found beside the list: " + beside), qPrintable(text));
    // One of the three projects was found beside the list, so exactly one log line says so; the
    // one found from the current folder and the missing one add none.
    QCOMPARE(text.count("Found beside the list"), 1);
}

void Tst_cli::statusJson()
{
    TestFixture fx;
    writeProjects(fx);
    // Novo has its source but no compiled file, which gives a reason other than the newer source
    // of Stale.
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
    // The message names the compiled file with the separators of the platform, so the expected
    // text is converted too and holds on Windows as well.
    const QString missing =
        "Arquivo " + QDir::toNativeSeparators(fx.path("Novo/Novo.exe")) + " não existe.";
    // take() removes "reasons" from the object and returns it. What is left can then be compared
    // whole, which also fails on a field that was added or dropped, while the reasons hold times
    // and are checked one by one.
    QJsonObject stale = projects[0].toObject();
    const QJsonArray reasons = stale.take("reasons").toArray();
    QCOMPARE(stale, (QJsonObject{{"path", fx.path("Stale/Stale.vbp")},
                                 {"name", "Stale.vbp"},
                                 {"status", "compilavel"},
                                 {"checked", true},
                                 {"type", "DLL"},
                                 {"error", ""}}));
    // Why it is stale: the newer source, with its time and the compiled file's.
    QCOMPARE(reasons.size(), 1);
    const QJsonObject newer = reasons[0].toObject();
    QCOMPARE(newer["kind"].toString(), QString("source-newer"));
    QVERIFY(newer["file"].toString().endsWith("c.cls"));
    // The two times are compared as text. That gives the right order only while both are written
    // in the same format with the largest unit first.
    QVERIFY(newer["time"].toString() > newer["compiledTime"].toString());
    QCOMPARE(projects[1].toObject()["status"].toString(), QString("nao_verificado"));
    QCOMPARE(projects[1].toObject()["error"].toString(), missing);
    QCOMPARE(projects[1].toObject()["reasons"].toArray()[0].toObject()["kind"].toString(),
             QString("output-missing"));
    // The same sentence stands in the project's error and in the log. The stale project adds no
    // log line, so the array holds just this one.
    QCOMPARE(document["log"].toArray(), QJsonArray{missing});
}

void Tst_cli::statusUsesTheOutputLogFolderSetting()
{
    TestFixture fx;
    fx.write("Novo/Novo.vbp", "Type=Exe\r\nExeName32=\"Novo.exe\"\r\n", T);
    // The command gets no --log here, so the variable alone decides the folder, and the file in it
    // has the fixed name saida.txt.
    const EnvironmentGuard outputFolder("MARELDO_OUTPUT_DIR");
    outputFolder.set(fx.mkdir("logs"));
    const CliRun run = runCli({"status", fx.path("Novo/Novo.vbp")});
    QCOMPARE(run.code, 0);
    // The file is read as raw bytes, without text mode, so the line ending is checked too. The
    // path is put in as UTF-8, which equals Windows-1252 only for ASCII, so the fixture's folder
    // must have an ASCII path. In the expected text the escape for the single byte E3 ends before
    // the "o", which is not a hex digit.
    QFile log(fx.path("logs/saida.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log is Windows text: Windows-1252 and CRLF.
    QCOMPARE(log.readAll(), "Arquivo " +
                                QDir::toNativeSeparators(fx.path("Novo/Novo.exe")).toUtf8() +
                                " n\xE3o existe.\r\n");
}

// Each row is a complete list file with the exit code, the path column and a piece of the error it
// must give. Between them they separate a list that is merely odd, code 0, from a file that is no
// list, code 2.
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
    // Count is 3 but prj02 is absent, so the middle row reads ERRO and prj03 keeps its place. The
    // section and key names are in other letter case and there are spaces round the equals sign,
    // which must make no difference.
    QTest::newRow("missing key reads ERRO")
        << QByteArray("[dadosprojetos]\ncount = "
                      "3\n[PROJETOS]\nprj01=/nowhere/a.vbp\nprj03=/nowhere/b.vbp\n")
        << 0 << QStringList{a, "ERRO", b} << "";
    QTest::newRow("negative count") << listFile(-5, {a}) << 0 << QStringList{} << "";
    QTest::newRow("count a little too high reads ERRO")
        << listFile(3, {a}) << 0 << QStringList{a, "ERRO", "ERRO"} << "";
    // An empty file passes as a list of no projects, but the next row, with a project and no
    // Count, is refused. A file with content must prove that it is a list.
    QTest::newRow("empty file is an empty list") << QByteArray() << 0 << QStringList{} << "";
    QTest::newRow("no count stored is not a list")
        << QByteArray("[Projetos]\nprj01=/x.vbp\n") << 2 << QStringList{} << "not a project list";
    QTest::newRow("count not a number")
        << QByteArray("[DadosProjetos]\nCount=abc\n") << 2 << QStringList{} << "Type mismatch";
    // The window writes such paths itself from a deep folder: they are read whole.
    QTest::newRow("value of 300 characters read whole")
        << listFile(1, {"/" + QString(299, 'p')}) << 0 << QStringList{"/" + QString(299, 'p')}
        << "";
    // The literal is split after the first byte because E is a hex digit: joined, the escape would
    // swallow it. The length 8 is given because the text holds zero bytes, and without it the
    // array would stop at the first of them.
    QTest::newRow("not an INI file") << QByteArray("\x7F"
                                                   "ELF\0\0\x01\xFF",
                                                   8)
                                     << 2 << QStringList{} << "not a project list";
    const QString utf16 = QStringLiteral("[DadosProjetos]\r\nCount=1\r\n[Projetos]\r\n"
                                         "prj01=/nowhere/S\u00e3o.vbp\r\n");
    // FF FE marks little-endian text, and the bytes after it are copied from the string's memory,
    // two for each UTF-16 unit. The row is therefore valid only on a little-endian machine.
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
    // Field 4, counted from zero, is the path column. Taking only that column lets one table
    // describe the rows without their status, type or error.
    QStringList shown;
    for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts))
        shown.append(line.section('\t', 4, 4));
    QCOMPARE(shown, paths);
    QVERIFY(run.err.contains(error));
    // Reading a list never writes to it.
    QFile again(file);
    // The bytes are compared with those written, so even a rewrite that only changes case, spacing
    // or line endings fails the test.
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), list);
}

// In both columns "%" stands for the fixture's folder, which is known only when the test runs. The
// error column is a piece of the expected message, not the whole of it.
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
    // Reading such a file to its end would not finish, and opening a pipe that has no writer would
    // block. Both must be refused for what they are before any read.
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
    // The test writes no x.vbc, yet the complaint must be about the options. Options are thus
    // checked before the targets are opened; otherwise this row would report a missing file.
    QTest::newRow("state without exact")
        << QStringList{"status", "--state", "%/s", "x.vbc"} << "--state goes with --exact";
    QTest::newRow("state of build without exact")
        << QStringList{"build", "--state", "%/s", "x.vbc"} << "--state goes with --exact";
}

void Tst_cli::badUsageAndUnreadableTargets()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    TestFixture fx;
    // Both special files are made for every row, though only two rows name them, so the table
    // needs no setup of its own.
    QVERIFY(makeEndlessLink(fx.path("zero.vbc")));
    QVERIFY(makePipe(fx.path("pipe.vbc")));
    // QFETCH gives this run its own copies, so replacing "%" in place does not alter the table.
    for (QString& argument : arguments)
        argument.replace("%", fx.root());
    const CliRun run = runCli(arguments);
    QCOMPARE(run.code, 2);
    QCOMPARE(run.out, QString());
    // One newline means one complete line: the refusal is a single message, with no usage text or
    // second error after it.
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
    // On Linux this file can be opened, but reading it from the start means reading address 0,
    // which is not mapped, and so fails with an input/output error. That gives a read failure that
    // does not depend on permissions, so it works for root too.
    if (!QFileInfo::exists("/proc/self/mem"))
        QSKIP("needs /proc");
    TestFixture fx;
    writeProjects(fx);
    const QString pipe = fx.path("Pipe.vbp");
    QVERIFY(makePipe(pipe));
    const QString list = fx.write("l.vbc", listFile(4, {fx.path("Ok/Ok.vbp"), "/proc/self/mem",
                                                        pipe, fx.path("Stale/Stale.vbp")}));
    const CliRun run = runCli({"status", "--log", fx.path("saida.txt"), list});
    // A project that exists but cannot be read makes the code 1, whereas a missing one leaves it
    // at 0, as statusPrintsOneLinePerProject shows.
    QCOMPARE(run.code, 1);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    // The name column is filled from the path even though nothing could be read, and the type
    // stays empty. The last column carries the reason followed by the file it concerns.
    QCOMPARE(lines[1], "nao_verificado\tno\t\tmem\t/proc/self/mem\tInput/output error Arq: "
                       "/proc/self/mem");
    QCOMPARE(lines[2], "nao_verificado\tno\t\tPipe.vbp\t" + pipe + "\tnot a file Arq: " + pipe);
    // The good project stands after both failing ones, so its row proves that the analysis went on
    // past them.
    QVERIFY(lines[3].startsWith("compilavel\t"));
}

void Tst_cli::countBeyondTheFileIsBounded()
{
    // A count the file could not hold costs no more than the file's size, and the log says so.
    TestFixture fx;
    // 2147483647 is the largest signed 32-bit number. Taken at its word, this count would ask for
    // over two thousand million ERRO rows from a file of a few dozen bytes.
    const QByteArray text = listFile(2147483647, {"/nowhere/a.vbp"});
    const QString list = fx.write("l.vbc", text);
    const CliRun run = runCli({"status", "--json", "--log", fx.path("saida.txt"), list});
    QCOMPARE(run.code, 0);
    const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8()).object();
    const QJsonArray projects = document["projects"].toArray();
    QVERIFY(!projects.isEmpty());
    // The limit checked is one row for each byte of the file. The exact number is left open, so
    // the command may cut the list shorter, as long as the real project and at least one ERRO row
    // remain.
    QVERIFY(projects.size() <= text.size());
    QCOMPARE(projects[0].toObject()["path"].toString(), QString("/nowhere/a.vbp"));
    QCOMPARE(projects[1].toObject()["path"].toString(), QString("ERRO"));
    const QJsonArray log = document["log"].toArray();
    QCOMPARE(log.size(), 1);
    QVERIFY2(log[0].toString().contains("Count=2147483647"), qPrintable(log[0].toString()));
}

// "%1" becomes the project Ok.vbp and "%d" the fixture's folder. The error column is the whole of
// standard error, newline included, because the test compares it exactly.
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
    // Root passes the permission checks, so for root these two rows would find files that can be
    // written and the expected refusals would not come.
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
    // The file has to be written before its folder loses the write permission. The folder keeps
    // the execute permission, because without it the file inside could not even be looked up and
    // the message would be a different one.
    fx.write("locked/saida.txt", "old");
    QVERIFY(QFile::setPermissions(fx.path("locked/saida.txt"), QFile::ReadOwner));
    QVERIFY(QFile::setPermissions(fx.path("locked"), QFile::ReadOwner | QFile::ExeOwner));
    // Entries of a folder cannot be deleted without write permission on it. The guard is declared
    // after fx and so runs before fx is destroyed, also when a failed check leaves the test early.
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
    // A device that was deleted and then written to would come back as a regular file, so existing
    // is not enough: it must still be no regular file.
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
    // The prefix is an empty folder without any drive links, so Q: leads nowhere whatever Wine
    // setup the machine has.
    const EnvironmentGuard prefix("WINEPREFIX");
    prefix.set(fx.mkdir("empty-prefix"));
    const QString vbp =
        fx.write("P/P.vbp", "Type=Exe\r\nExeName32=\"P.exe\"\r\nPath32=\"Q:\\out\"\r\n");
    const CliRun run = runCli({"status", "--log", fx.path("saida.txt"), vbp});
    QCOMPARE(run.code, 0);
    // The failure goes to standard error as one line naming the project; the row itself is still
    // printed and the code stays 0. Only the type column shows a trace of it, by being empty.
    QCOMPARE(run.err, "mareldo-cli: " + vbp + ": Device unavailable\n");
    QVERIFY(run.out.startsWith("nao_prec_compilar\tno\t\tP.vbp"));
}

// A folder's own projects come before those of its subfolders, and the subfolders follow by name:
// Top.vbp, then a, a/x and b. The files are created in another order, so the order of creation
// cannot produce this by luck. The capital extension of A.VBP counts, while the group file and the
// .bak copy are left out.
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
    // There is no prefix on Windows, so the full path of the drive_c folder stands in for the
    // drive letter, and the rest of the test is the same for both.
    const QString c = QDir::toNativeSeparators(fx.path("prefix/drive_c"));
#else
    const QString c = "C:";
    fx.mkdir("prefix/dosdevices");
    // A Wine prefix maps a drive by a link named after it in dosdevices. The target is relative to
    // the folder that holds the link, so ../drive_c is the drive_c beside dosdevices.
    QVERIFY(QFile::link("../drive_c", fx.path("prefix/dosdevices/c:")));
#endif
    fx.write("prefix/drive_c/Fontes/Cadastro/Cadastro.vbp",
             "Type=Exe\r\nForm=frmMain.frm\r\nModule=Dados; "
             "..\\Comum\\Dados.bas\r\nExeName32=\"Cadastro.exe\"\r\n"
             "Path32=\"" +
                 c.toUtf8() + "\\Saida\"\r\n",
             T);
    fx.write("prefix/drive_c/Fontes/Cadastro/frmMain.frm", "x", T);
    // Times decide the answer: the compiled file is from T + 10, the form from T and this module
    // from T + 20. Only the module is newer, so "compilavel" comes out only if its path through
    // "..", the drive in Path32 and the list's own entry were all resolved.
    fx.write("prefix/drive_c/Fontes/Comum/Dados.bas", "x", T + 20);
    fx.write("prefix/drive_c/Saida/Cadastro.exe", "MZ", T + 10);
    const QString list =
        fx.write("lista.vbc", listFile(1, {c + "\\Fontes\\Cadastro\\Cadastro.vbp"}));
    const EnvironmentGuard prefix("WINEPREFIX");
    prefix.set(fx.path("prefix"));
    const CliRun run = runCli({"status", "--log", fx.path("saida.txt"), list});
    QCOMPARE(run.code, 0);
    // The path column keeps the Windows spelling of the list, not the place where the file was
    // found.
    QCOMPARE(run.out,
             "compilavel\tyes\tEXE\tCadastro.vbp\t" + c + "\\Fontes\\Cadastro\\Cadastro.vbp\t\n");
    QVERIFY(!QFile::exists(fx.path("saida.txt")));
}

void Tst_cli::helpAndVersion()
{
    const CliRun help = runCli({"--help"});
    QCOMPARE(help.code, 0);
    QVERIFY(help.out.contains(
        "status [--json] [--log FILE] [--cascade] [--explain] [--exact [--state FILE]]"));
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
    // Five commands with two flags each give ten rows. Each option is spelled with its argument,
    // such as "--log FILE", and an option added to the help is not noticed until it is listed
    // here.
    const QList<std::pair<QString, QStringList>> commands{
        {"status", {"--json", "--log FILE", "--cascade"}},
        {"build",
         {"--selected", "--cascade", "--json", "--junit FILE", "--log FILE", "--timeout SECONDS",
          "--order list|references", "--jobs N", "--level K", "--shard I/N", "--timings FILE"}},
        {"order", {"--json"}},
        {"plan", {"--json", "--shards N", "--timings FILE", "--gitlab-ci"}},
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
    // Only these two commands have --log among their options above; the others would refuse it
    // instead of showing their help. The flag comes after the log and before the target, so help
    // must win with otherwise complete arguments.
    if (command == "status" || command == "build")
        arguments += {"--log", log};
    arguments += {flag, command == "find" ? fx.root() : list};
    const CliRun run = runWithCompiler(VB6_STANDIN, arguments);
    QCOMPARE(run.code, 0);
    QCOMPARE(run.err, QString());
    QVERIFY2(run.out.startsWith("mareldo-cli " + command + " "), qPrintable(run.out));
    const QStringList lines = run.out.split('\n');
    for (const QString& option : options + QStringList{"-h, --help"}) {
        // Matches a line of two spaces, the option, at least two more spaces and then some text,
        // so an option without a description fails. The option is escaped because
        // "list|references" holds a character with a meaning in patterns.
        const QRegularExpression described("^  " + QRegularExpression::escape(option) + "  +\\S");
        QVERIFY2(lines.filter(described).size() == 1, qPrintable(option + " in:\n" + run.out));
    }
    // The program's help shows the same synopsis.
    const QString synopsis = lines.first().mid(QStringLiteral("mareldo-cli ").size());
    // The newline and two spaces before the synopsis and the newline after it make this match a
    // whole line, so a shorter or longer synopsis in the program's help does not pass.
    QVERIFY2(runCli({"--help"}).out.contains("\n  " + synopsis + "\n"), qPrintable(synopsis));

    QFile kept(log);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old\r\n"));
    // A build would have written Stale.dll anew and moved its time away from T + 10.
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
    // Paths are compared without regard to letter case or "./", even where the file system would
    // take L.VBC for another file. The same rule makes OUT.txt and out.txt collide further down.
    QTest::newRow("log is the list spelled otherwise")
        << QStringList{"build", "--log", "%/./L.VBC", "%/l.vbc"} << ""
        << "l.vbc" << QStringList{"output log %/./L.VBC", "target %/l.vbc"};
#ifndef Q_OS_WIN
    QTest::newRow("log is a link to the list")
        << QStringList{"status", "--log", "%/link.vbc", "%/l.vbc"} << ""
        << "l.vbc" << QStringList{"output log %/link.vbc", "target %/l.vbc"};
#endif
    // The log here is not a target but a project named inside the list, so the list has to be read
    // before the log may be deleted. The refusal then names both the project and the list.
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
    // No --log is given, so the log is the default one in the folder from the third column. The
    // clash must be found for that path too, not only for one that was typed.
    QTest::newRow("report is the default log")
        << QStringList{"build", "--junit", "%/logs/saida.txt", "%/P/P.vbp"} << "%/logs"
        << "logs/saida.txt"
        << QStringList{"JUnit report %/logs/saida.txt", "output log %/logs/saida.txt"};
    QTest::newRow("report is a project of a group")
        << QStringList{"build", "--log", "%/saida.txt", "--junit", "%/Q/Q.vbp", "%/g.vbg"} << ""
        << "Q/Q.vbp" << QStringList{"JUnit report %/Q/Q.vbp", "of %/g.vbg"};
    QTest::newRow("state file is the list")
        << QStringList{"status", "--log", "%/saida.txt", "--exact", "--state", "%/l.vbc", "%/l.vbc"}
        << ""
        << "l.vbc" << QStringList{"state file %/l.vbc", "target %/l.vbc"};
    QTest::newRow("state file is a project built")
        << QStringList{"build",   "--log",     "%/saida.txt", "--exact",
                       "--state", "%/P/P.vbp", "%/l.vbc"}
        << ""
        << "P/P.vbp" << QStringList{"state file %/P/P.vbp", "project %/P/P.vbp of %/l.vbc"};
    // The counterpart of the refusals: output files in the same folder as the list but under their
    // own names are allowed, and the build runs.
    QTest::newRow("log and report beside the list")
        << QStringList{"build", "--log", "%/saida.txt", "--junit", "%/junit.xml", "%/l.vbc"} << ""
        << "l.vbc" << QStringList{};
}

// A log is deleted and a report replaced: neither may be a file the run reads, nor the other one.
// The refusal comes before anything is deleted or written.
void Tst_cli::outputFilesNeverReplaceInputs()
{
    // Each row starts from the same set of files, all dated T, so that afterwards both the bytes
    // and the time of the kept file can be checked.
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
    // Made for every row but named by only one. A link has another path than the list, so
    // comparing names alone would not reveal that they are the same file.
    QVERIFY(QFile::link(fx.path("l.vbc"), fx.path("link.vbc")));
#endif
    QFile before(fx.path(kept));
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    for (QString& argument : arguments)
        argument.replace("%", fx.root());
    // The guard is created for every row, but the variable is set only where a row asks for a
    // folder; the other rows that need a log name it themselves.
    const EnvironmentGuard outputFolder("MARELDO_OUTPUT_DIR");
    if (!outputDir.isEmpty())
        outputFolder.set(outputDir.replace("%", fx.root()));
    const CliRun run = runWithCompiler(VB6_STANDIN, arguments);

    if (named.isEmpty()) {
        QCOMPARE(run.code, 0);
        QCOMPARE(run.err, QString());
    } else {
        QCOMPARE(run.code, 2);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err.count('\n'), 1);
        // The loop takes each name by value because replace() changes the string it is called on.
        for (QString name : named)
            QVERIFY2(run.err.contains(name.replace("%", fx.root())), qPrintable(run.err));
    }
    QFile after(fx.path(kept));
    QVERIFY2(after.open(QIODevice::ReadOnly), qPrintable(kept));
    QCOMPARE(after.readAll(), bytes);
    // Equal bytes would not reveal a file that was rewritten with the same content; its time would
    // no longer be T.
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
    // No listed project builds stdole2.tlb or MSCOMCTL.OCX, so Sys waits for nothing although it
    // has two references.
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
    // Each line is a project followed by those it waits for, separated by tabs. Sys and Base wait
    // for nothing and come first, in the order of the list; then Mid, which needs Base; then App,
    // which needs both.
    QCOMPARE(run.out, sys + "\n" + base + "\n" + mid + "\t" + base + "\n" + app + "\t" + mid +
                          "\t" + base + "\n");

    const CliRun json = runCli({"order", "--json", list});
    QCOMPARE(json.code, 0);
    const QJsonObject document = QJsonDocument::fromJson(json.out.toUtf8()).object();
    const QJsonArray order = document["order"].toArray();
    QCOMPARE(order.size(), 4);
    QCOMPARE(order[3].toObject()["path"].toString(), app);
    // App uses Base directly, but also Mid, which itself waits for Base. The longer chain counts:
    // Base, then Mid, then App at level 2.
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

    // None of the three is printed for a cycle: A and B wait for each other, and C waits for A.
    // With the other two problems an order still exists, so all three projects are printed.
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
    // A refers to B and C refers to A in every row; only B changes. It refers back to A, or builds
    // "a.DLL" in its own folder, or has no project content.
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
    // A cycle or a duplicate names both projects, A before B, and its message starts with the
    // space that follows them. An unreadable project is named alone, with a colon.
    QVERIFY2(
        run.err.contains(problem == "unreadable" ? b + ": " + message : a + ", " + b + message),
        qPrintable(run.err));
    QCOMPARE(run.out.count('\n'), printed);
    const QJsonObject document =
        QJsonDocument::fromJson(runCli({"order", "--json", list}).out.toUtf8()).object();
    // The same problem is reported in JSON, in its own array and in no other, with the same number
    // of ordered projects as lines in the text form.
    QCOMPARE(document["order"].toArray().size(), printed);
    QCOMPARE(document["cycles"].toArray().size(), problem == "cycle" ? 1 : 0);
    QCOMPARE(document["duplicates"].toArray().size(), problem == "duplicate" ? 1 : 0);
    QCOMPARE(document["unreadable"].toArray().size(), problem == "unreadable" ? 1 : 0);
}

// A group stands for its projects, in its order, wherever a target is taken.
void Tst_cli::groupIsATarget()
{
    TestFixture fx;
    const QString app = writeLinked(fx, "App", {"Reference=*\\A..\\Lib\\Lib.vbp"});
    const QString lib = writeLinked(fx, "Lib");
    // The group lies in its own folder G, so its relative entries lead to the projects only when
    // resolved from there and not from the current folder. The StartupProject line counts as a
    // project like the Project line, and both kinds of slash are accepted.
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

    // The group lists App first, and status keeps that order. Here the dependency decides, so Lib
    // comes before App, and the build below with "--order references" must start with Lib as well.
    QCOMPARE(runCli({"order", group}).out, nativeLib + "\n" + nativeApp + "\t" + nativeLib + "\n");
    const CliRun built =
        runWithCompiler(VB6_STANDIN, {"build", "--order", "references", "--log", log, group});
    QCOMPARE(built.code, 0);
    QVERIFY(built.out.startsWith("ok\tno\tDLL\tLib.vbp\t"));

    // The extension alone does not make a group: this file ends in .vbg but has other content, and
    // is refused with code 2.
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
    // Dates App's source back to T, before its compiled file, so App is up to date on its own and
    // only Lib can make it stale.
    fx.setTime("App/m.bas", T);
    const QString lib = writeLinked(fx, "Lib");
    const QString list = fx.write("l.vbc", listFile(2, {app, lib}));
    const QString log = fx.path("saida.txt");
    // App is first in the list, so the first line of a status run is App's row.
    const auto firstLine = [](const CliRun& run) { return run.out.section('\n', 0, 0); };

    QVERIFY(
        firstLine(runCli({"status", "--log", log, list})).startsWith("nao_prec_compilar\tno\t"));
    const CliRun cascaded = runCli({"status", "--cascade", "--log", log, list});
    QCOMPARE(cascaded.code, 0);
    // The cascade changes App's answer, not the exit code, and the last column, used elsewhere for
    // errors, gives the project it depends on as the reason.
    QCOMPARE(firstLine(cascaded), "compilavel\tyes\tDLL\tApp.vbp\t" + app + "\tDepends on " + lib +
                                      ", which is to be rebuilt");

    // Only the stale project without the cascade; both, the library first, with it.
    const CliRun selected = runWithCompiler(
        VB6_STANDIN, {"build", "--selected", "--order", "references", "--log", log, list});
    // App is not selected here although Lib is built: following the dependency takes --cascade,
    // also for a build.
    QCOMPARE(selected.out.count('\n'), 1);
    QVERIFY(selected.out.startsWith("ok\tno\tDLL\tLib.vbp\t"));
    // The build just done gave Lib a fresh compiled file. Setting it back to T + 10 makes Lib
    // stale again for the next run.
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
    // T + 50 against App's T + 40: Lib is now the newer one and needs no build itself, so the
    // reason is its newer file and not a coming rebuild.
    fx.setTime("Lib/Lib.dll", T + 50);
    QCOMPARE(firstLine(runCli({"status", "--cascade", "--log", log, list})),
             "compilavel\tyes\tDLL\tApp.vbp\t" + app + "\tDepends on " + lib +
                 ", whose compiled file is newer");
}

void Tst_cli::damagedStateFileIsALogLine()
{
    TestFixture fx;
    writeProjects(fx);
    const QString list = fx.write("demo.vbc", listFile(1, {fx.path("Stale/Stale.vbp")}));
    // Cut short where it was being written: ours, but of no use.
    const QString state =
        fx.write("demo.vbc.mareldo-state", "mareldo-state 2\nproject\tStale/Stale.vbp\t");
    // No --state is given: the file is found by its name, the list's own name followed by
    // ".mareldo-state".
    const CliRun run =
        runCli({"status", "--exact", "--explain", "--log", fx.path("saida.txt"), list});
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.startsWith("compilavel\tyes"), qPrintable(run.out));
    // With the state unusable, the answer falls back on the file times, and the newer source c.cls
    // is given as the reason.
    QVERIFY(run.out.contains("source-newer " + QDir::toNativeSeparators(fx.path("Stale/c.cls"))));
    const QStringList log = OutputLog(fx.path("saida.txt")).lines();
    // value(0) gives an empty string when the log has no lines, so a missing message shows up as a
    // failed comparison and not as a read past the end.
    QCOMPARE(log.value(0), "State file " + state + " not used (it is damaged): the times decide");
}

// The tests need no window, so this main creates only a QCoreApplication and runs without a
// display. The moc output is included after it because the class with Q_OBJECT is defined in this
// .cpp file and must be known before that code is compiled.
QTEST_GUILESS_MAIN(Tst_cli)
#include "tst_cli.moc"
