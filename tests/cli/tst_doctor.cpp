/*
 * Builds a throwaway Wine prefix on disk, points the environment at it, runs the doctor command
 * through runCli and compares its tab-separated output and exit code with what each case expects.
 * LaidOutPrefix makes the healthy state, and each test then removes a file, rewrites the registry
 * or unsets a variable before running doctor. The verdicts helper cuts the output down to severity
 * and subject, so that wording is checked only where a test reads whole lines. The system folder
 * rule is also tested alone, on plain path strings.
 */
#include "cli/MachineCheck.h"
#include "CliRun.h"
#include "EnvironmentGuard.h"
#include "PeFile.h"
#include "TestFixture.h"

#include <QtTest>

namespace {

// Ends with a blank line, so the arch line and then the keys can be appended directly.
const QByteArray kRegistryHead = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n";

// A Wine prefix as wineboot leaves it, with VB6 and its run-time installed, and `wine` on the
// PATH: a script that is never run, so that the compiler is found through it.
struct LaidOutPrefix
{
    // The four guards have default initializers, so they already exist when this body calls set
    // and unset on them.
    explicit LaidOutPrefix(const TestFixture& fx, const QByteArray& architecture = "win32")
        : vb98(fx.path("prefix/drive_c/Program Files/Microsoft Visual Studio/VB98"))
    {
        // A 64-bit prefix keeps its 32-bit libraries in syswow64, and VB6 is a 32-bit program, so
        // its run-time goes there.
        systemFolder = fx.path(architecture == "win64" ? "prefix/drive_c/windows/syswow64"
                                                       : "prefix/drive_c/windows/system32");
        fx.write("prefix/system.reg", kRegistryHead + "#arch=" + architecture + "\n\n");
        fx.write("prefix/drive_c/Program Files/Microsoft Visual Studio/VB98/VB6.EXE",
                 PeFile::withVersion(6, 0, 97, 82));
        for (const QString tool : {"C2.EXE", "LINK.EXE"})
            fx.write("prefix/drive_c/Program Files/Microsoft Visual Studio/VB98/" + tool, "MZ");
        // systemFolder came from fx.path, so it is turned back into a path relative to the fixture
        // root before fx.write gets it.
        for (const QString library : {"msvbvm60.dll", "oleaut32.dll"})
            fx.write(QDir(fx.root()).relativeFilePath(systemFolder) + "/" + library, "MZ");
        const QString wine = fx.write("bin/wine", "#!/bin/sh\nexit 0\n");
        // A search of the PATH passes over files without the executable bit.
        QFile::setPermissions(wine, QFile::permissions(wine) | QFileDevice::ExeOwner);
        prefix.set(fx.path("prefix"));
        // The fixture's folder goes first, so its script is found ahead of a Wine installed on the
        // machine.
        path.set(fx.path("bin") + ":" + qEnvironmentVariable("PATH"));
        // A value inherited from the developer's shell would name another compiler and cut the
        // report to four lines.
        vb6.unset();
        display.set(":97");
    }

    QString vb98;
    QString systemFolder;
    // Tests hold the prefix as const and still call set and unset on these guards, so those
    // methods must stay const.
    EnvironmentGuard prefix{"WINEPREFIX"};
    EnvironmentGuard path{"PATH"};
    EnvironmentGuard vb6{"MARELDO_VB6"};
    EnvironmentGuard display{"DISPLAY"};
};

// "severity subject" of each line doctor printed.
QStringList verdicts(const CliRun& run)
{
    QStringList found;
    for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts))
        found.append(line.section('\t', 0, 1).replace('\t', ' '));
    return found;
}

} // namespace

class Tst_doctor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
#ifdef Q_OS_WIN
        // Skipping in initTestCase skips every test of the class, systemFolders included.
        QSKIP("a Wine prefix is checked elsewhere than Windows");
#endif
    }

    // Qt Test pairs the functions by name: the _data one fills the table, then its partner runs
    // once for each row.
    void checksThePrefix_data();
    void checksThePrefix();
    void foundFilesAreNamed();
    void systemFolders_data();
    void systemFolders();
};

void Tst_doctor::checksThePrefix_data()
{
    QTest::addColumn<QByteArray>("architecture");
    QTest::addColumn<QStringList>("removed"); // relative to VB98, or to the system folder with ">"
    QTest::addColumn<QByteArray>("registry"); // after the head
    QTest::addColumn<bool>("withDisplay");
    QTest::addColumn<QStringList>("verdicts");
    QTest::addColumn<int>("code");
    // Listed in the order doctor prints; the rows below change entries by index, so a new check in
    // the middle shifts them.
    const QStringList allOk{"ok compiler",     "ok C2.EXE",  "ok LINK.EXE", "ok version",
                            "ok wine",         "ok display", "ok prefix",   "ok msvbvm60.dll",
                            "ok oleaut32.dll", "ok controls"};
    QTest::newRow("all there") << QByteArray("win32") << QStringList() << QByteArray() << true
                               << allOk << 0;
    QTest::newRow("64-bit prefix")
        << QByteArray("win64") << QStringList() << QByteArray() << true << allOk << 0;
    QStringList noTools = allOk;
    noTools[1] = "error C2.EXE";
    noTools[2] = "error LINK.EXE";
    QTest::newRow("without the compiler's tools")
        << QByteArray("win32") << QStringList{"C2.EXE", "LINK.EXE"} << QByteArray() << true
        << noTools << 1;
    QStringList noCompiler = allOk;
    noCompiler.replace(0, "error compiler");
    // With no compiler there is no C2.EXE, LINK.EXE or version line either: entries 1 to 3 go and
    // seven remain.
    noCompiler.remove(1, 3);
    QTest::newRow("without the compiler")
        << QByteArray("win32") << QStringList{"VB6.EXE", "C2.EXE", "LINK.EXE"} << QByteArray()
        << true << noCompiler << 1;
    QStringList noRuntime = allOk;
    noRuntime[7] = "error msvbvm60.dll";
    QTest::newRow("without the run-time") << QByteArray("win64") << QStringList{">msvbvm60.dll"}
                                          << QByteArray() << true << noRuntime << 1;
    // A warning leaves the exit code at 0; the rows with an error expect 1.
    QStringList noDisplay = allOk;
    noDisplay[5] = "warning display";
    QTest::newRow("without a display")
        << QByteArray("win32") << QStringList() << QByteArray() << false << noDisplay << 0;
    // Several registrations still give a single controls line. Backslashes are escaped twice, once
    // for C++ and once for the registry text: four here are two in the file and one in the path.
    QStringList outside = allOk;
    outside.replace(9, "warning controls");
    QTest::newRow("a control registered from its project's folder")
        << QByteArray("win32") << QStringList()
        << QByteArray("[Software\\\\Classes\\\\CLSID\\\\{AAAA}\\\\InprocServer32] 1\n"
                      "@=\"C:\\\\Fontes\\\\Grade\\\\Grade.ocx\"\n"
                      "[Software\\\\Classes\\\\CLSID\\\\{BBBB}\\\\InprocServer32] 1\n"
                      "@=\"C:\\\\windows\\\\system32\\\\MSCOMCTL.OCX\"\n"
                      "[Software\\\\Classes\\\\CLSID\\\\{CCCC}\\\\InprocServer32] 1\n"
                      "@=\"C:\\\\Fontes\\\\Lib\\\\Lib.dll\"\n")
        << true << outside << 0;
}

void Tst_doctor::checksThePrefix()
{
    QFETCH(QByteArray, architecture);
    QFETCH(QStringList, removed);
    QFETCH(QByteArray, registry);
    QFETCH(bool, withDisplay);
    QFETCH(QStringList, verdicts);
    QFETCH(int, code);
    TestFixture fx;
    const LaidOutPrefix prefix(fx, architecture);
    for (const QString& file : removed)
        QVERIFY(QFile::remove(file.startsWith('>') ? prefix.systemFolder + "/" + file.mid(1)
                                                   : prefix.vb98 + "/" + file));
    // This replaces the file LaidOutPrefix wrote, so the head and the arch line have to be
    // repeated before the row's keys.
    fx.write("prefix/system.reg", kRegistryHead + "#arch=" + architecture + "\n\n" + registry);
    if (!withDisplay)
        prefix.display.unset();
    const CliRun run = runCli({"doctor"});
    // The fetched list hides the function of the same name, hence the leading colons.
    QCOMPARE(::verdicts(run), verdicts);
    QCOMPARE(run.code, code);
    // Each line that is not ok says what to do.
    for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith("ok\t"))
            QVERIFY2(line.contains(": "), qPrintable(line));
    }
}

// What was found is named: where the compiler is, its version, the control registered astray.
void Tst_doctor::foundFilesAreNamed()
{
    TestFixture fx;
    const LaidOutPrefix prefix(fx);
    fx.write("prefix/system.reg", kRegistryHead +
                                      "#arch=win32\n\n[Software\\\\Classes\\\\CLSID\\\\{AAAA}\\\\"
                                      "InprocServer32] 1\n@=\"C:\\\\Fontes\\\\Grade.ocx\"\n");
    const QStringList lines = runCli({"doctor"}).out.split('\n', Qt::SkipEmptyParts);
    // Checked before the indexing below, since a failed QCOMPARE leaves the test.
    QCOMPARE(lines.size(), 10);
    QVERIFY2(lines[0].startsWith("ok\tcompiler\t" + prefix.vb98 + "/VB6.EXE (in the Wine prefix " +
                                 fx.path("prefix")),
             qPrintable(lines[0]));
    QCOMPARE(lines[3], QString("ok\tversion\tfile version 6.0.97.82"));
    QCOMPARE(lines[6], "ok\tprefix\t" + fx.path("prefix") + ": win32");
    QVERIFY2(lines[9].startsWith("warning\tcontrols\tC:\\Fontes\\Grade.ocx is registered from "
                                 "outside the system folder"),
             qPrintable(lines[9]));

    // A compiler named by MARELDO_VB6 is not started through Wine: the prefix is checked only
    // when asked.
    const QString standin = fx.write("standin/vb6", "#!/bin/sh\n");
    prefix.vb6.set(standin);
    const CliRun named = runCli({"doctor"});
    QCOMPARE(::verdicts(named),
             (QStringList{"ok compiler", "error C2.EXE", "error LINK.EXE", "warning version"}));
    QVERIFY(named.out.contains("(named by MARELDO_VB6)"));
    // Asking for Wine adds the six prefix checks to the four compiler ones.
    QCOMPARE(::verdicts(runCli({"doctor", "--wine"})).size(), 10);
    // A stray argument gives 2, distinct from the 1 of a failed check.
    QCOMPARE(runCli({"doctor", "x"}).code, 2);
}

void Tst_doctor::systemFolders_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("outside");
    QTest::newRow("system32") << "C:\\windows\\system32\\MSCOMCTL.OCX" << false;
    QTest::newRow("syswow64, other case") << "c:\\Windows\\SysWOW64\\comdlg32.ocx" << false;
    QTest::newRow("%SystemRoot%") << "%SystemRoot%\\System32\\x.ocx" << false;
    // With no folder in the name, nothing places the file outside.
    QTest::newRow("a bare name") << "x.ocx" << false;
    QTest::newRow("quoted") << "\"C:\\windows\\system32\\x.ocx\"" << false;
    // Only files directly in the system folder count as inside; a subfolder is already outside.
    QTest::newRow("below system32") << "C:\\windows\\system32\\Fontes\\x.ocx" << true;
    QTest::newRow("a project's folder") << "C:\\Fontes\\Grade\\Grade.ocx" << true;
    QTest::newRow("another drive") << "Z:\\home\\x.ocx" << true;
}

void Tst_doctor::systemFolders()
{
    QFETCH(QString, file);
    QFETCH(bool, outside);
    QCOMPARE(MachineCheck::outsideSystemFolder(file), outside);
}

// Runs on a QCoreApplication, so the tests themselves need no display while they change DISPLAY.
QTEST_GUILESS_MAIN(Tst_doctor)
#include "tst_doctor.moc"
