#include "builder/CompilerCommand.h"
#include "builder/ProjectBuild.h"
#include "EnvironmentGuard.h"
#include "platform/FileTime.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"
#include "platform/PathLookup.h"
#include "platform/ProcessStart.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/UserSettings.h"
#include "platform/WinPath.h"
#include "TestFixture.h"
#include "ui/WindowPosition.h"

#include <QProcess>
#include <QtTest>

#include <windows.h>

using namespace std::chrono_literals;

namespace {

constexpr qint64 T = 1'700'000'000;

// One start of the stand-in as it recorded it.
struct Start
{
    QString show;
    DWORD pid = 0;
    QString errorMode; // "errormode=N": what the compiler took from the one that started it
    QStringList arguments;
};

QList<Start> startsRecordedIn(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Start> starts;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
        Start start;
        start.show = fields.takeFirst();
        start.pid = fields.takeFirst().mid(4).toULong();
        start.errorMode = fields.takeFirst();
        start.arguments = fields;
        starts.append(start);
    }
    return starts;
}

CompilerCommand standin()
{
    CompilerCommand command;
    command.program = QStringLiteral(VB6_STANDIN);
    command.commandText = QLatin1Char('"') + command.program + QLatin1Char('"');
    return command;
}

QString project(const TestFixture& fx, const QString& folder, const QByteArray& marker = {})
{
    fx.write(folder + "/m.bas", "Attribute VB_Name = \"m\"\r\n" + marker + "\r\n", T);
    return fx.write(folder + "/P.vbp", "Module=m; m.bas\r\nExeName32=\"App.exe\"\r\n", T);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool processEnds(DWORD pid, DWORD milliseconds)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process)
        return true; // gone already
    const bool ended = WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

} // namespace

class Tst_windows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // File system
    void driveLetterPaths();
    void longPathsUpTo259();
    void namesIgnoreLetterCase();
    void readOnlyFile();

    // Text in the ANSI code page
    void ansiCodePageAsTheSystemReadsIt();

    // Per-user settings and the output log
    void windowPositionInTheRegistry();
    void outputLogBesideTheProgram();

    // The compiler
    void compilerFoundInTheRegistry();
    void buildStartsHiddenWithEachArgumentWhole();
    void openCommandStartsNormal();
    void timedOutBuildEndsWhatTheCompilerStarted();
    void endedProgramLeavesNoCompilerBehind();
};

void Tst_windows::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// File system

void Tst_windows::driveLetterPaths()
{
    TestFixture fx;
    const QString vbp = fx.write("Fontes/App/App.vbp", "x", T);
    const QString windows = native(vbp);
    QVERIFY2(WinPath::hasDriveLetter(windows), qPrintable(windows));
    // "\" and "/" both separate, ".." is collapsed, the drive needs no mapping.
    const QString drive = windows.left(2);
    const QString relative = native(fx.root()).mid(2) + "\\Fontes\\Outro\\..\\App\\App.vbp";
    QCOMPARE(QDir::fromNativeSeparators(WinPath::absolute(drive + relative)).toLower(),
             vbp.toLower());
    QCOMPARE(WinPath::absolute("..\\App\\App.vbp", native(fx.path("Fontes/Outro"))).toLower(),
             QDir::fromNativeSeparators(vbp).toLower());
    QCOMPARE(PathLookup::locate(windows).toLower(), vbp.toLower());
    QVERIFY(PathLookup::fileExists(drive + relative));
    // A drive with nothing behind it is no file.
    QVERIFY(!PathLookup::fileExists("Q:\\nada\\x.vbp"));
}

void Tst_windows::longPathsUpTo259()
{
    // Windows' classic limit: a full path of 259 characters works without the \\?\ prefix.
    TestFixture fx;
    const QString root = native(fx.root()) + "\\";
    QString folder = root;
    while (folder.size() < 200)
        folder += "pasta_longa\\";
    const QString name = QString(259 - folder.size() - 4, QLatin1Char('n')) + ".bas";
    const QString path = folder + name;
    QCOMPARE(path.size(), 259);
    QVERIFY(QDir().mkpath(folder));
    TextFile::appendLine(path, "Attribute VB_Name = \"Longo\"", "Test");
    QVERIFY(PathLookup::fileExists(path));
    QCOMPARE(TextFile::readLines(path, "Test"), QStringList{"Attribute VB_Name = \"Longo\""});
    QVERIFY(FileTimes::setLastModified(path, FileTimes::fromUnixNanoseconds(T * 1'000'000'000LL)));
    QVERIFY(FileTimes::lastModified(path, "Test") ==
            FileTimes::fromUnixNanoseconds(T * 1'000'000'000LL));
    QCOMPARE(PathLookup::storedFileName(path), name);
}

void Tst_windows::namesIgnoreLetterCase()
{
    TestFixture fx;
    const QString stored = fx.write("Fontes/Form1.frm", "x", T);
    const QString asWritten = native(fx.path("FONTES\\form1.FRM"));
    QVERIFY(PathLookup::fileExists(asWritten));
    // The name as the file system keeps it, whatever the spelling asked for.
    QCOMPARE(PathLookup::storedFileName(asWritten), QString("Form1.frm"));
    QVERIFY(FileTimes::lastModified(asWritten, "Test") == FileTimes::lastModified(stored, "Test"));
}

void Tst_windows::readOnlyFile()
{
    // A read-only output log cannot be deleted when a command starts anew: the failure carries
    // the system's text and the log stays as it was.
    TestFixture fx;
    const QString path = fx.write("saida.txt", "antes\r\n");
    const auto* name = reinterpret_cast<const wchar_t*>(native(path).utf16());
    QVERIFY(SetFileAttributesW(name, FILE_ATTRIBUTE_READONLY));
    bool refused = false;
    try {
        OutputLog(path).remove();
    } catch (const MareldoError& error) {
        refused = !error.description().isEmpty();
    }
    SetFileAttributesW(name, FILE_ATTRIBUTE_NORMAL);
    QVERIFY2(refused, "removing a read-only log fails with a description");
    QCOMPARE(TextFile::readLines(path, "Test"), QStringList{"antes"});
}

// ---------------------------------------------------------------------------------------------
// Text in the ANSI code page

void Tst_windows::ansiCodePageAsTheSystemReadsIt()
{
    QCOMPARE(TextCodec::ansiCodePage(), int(GetACP()));
    // A byte above 0x7F alone is never UTF-8: it reads as the system reads it in its code page.
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t unit = 0;
        QCOMPARE(MultiByteToWideChar(CP_ACP, 0, &byte, 1, &unit, 1), 1);
        const QString line = QStringLiteral("x") + QChar(char16_t(unit));
        QCOMPARE(TextCodec::decodeLine(QByteArray("x") + byte), line);
        // Written back as the one byte, unless the byte stands for nothing of its own.
        if (unit != 0xFFFD && !(unit >= 0x80 && unit < 0xA0 && b >= 0xA0))
            QCOMPARE(TextCodec::encodeLine(line), QByteArray("x") + byte);
    }
    // What the code page cannot hold is written as UTF-8, so nothing is lost.
    QCOMPARE(TextCodec::encodeLine(QStringLiteral("\u4E2D")), QByteArray("\xE4\xB8\xAD"));
}

// ---------------------------------------------------------------------------------------------
// Per-user settings and the output log

void Tst_windows::windowPositionInTheRegistry()
{
    const wchar_t* key = L"Software\\VB and VBA Program Settings\\Mareldo\\Posicao";
    // Whatever was saved before the test is put back after it.
    std::unique_ptr<QSettings> settings = UserSettings::open();
    const QRect before = WindowPosition(*settings).restore();
    const QRect saved(120, 345, 9000, 6600);
    WindowPosition(*settings).save(saved);
    settings.reset();

    // Text values, as a VB program's SaveSetting writes them.
    const auto value = [key](const wchar_t* name) {
        wchar_t text[64] = {};
        DWORD size = sizeof text;
        const LSTATUS status =
            RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, text, &size);
        return status == ERROR_SUCCESS ? QString::fromWCharArray(text) : QString("(missing)");
    };
    QCOMPARE(value(L"Left"), QString("120"));
    QCOMPARE(value(L"Top"), QString("345"));
    QCOMPARE(value(L"Width"), QString("9000"));
    QCOMPARE(value(L"Height"), QString("6600"));
    QCOMPARE(WindowPosition(*UserSettings::open()).restore(), saved);

    std::unique_ptr<QSettings> again = UserSettings::open();
    WindowPosition(*again).save(before);
}

void Tst_windows::outputLogBesideTheProgram()
{
    EnvironmentGuard overridden("MARELDO_OUTPUT_DIR");
    overridden.unset();
    QCOMPARE(OutputLog::standard().path(),
             QDir(QCoreApplication::applicationDirPath()).filePath("saida.txt"));

    // A program folder that cannot be written to: %LOCALAPPDATA%\Mareldo, as the program names
    // itself without an organisation.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("Mareldo");
    QStandardPaths::setTestModeEnabled(false);
    const QString path = OutputLog::standardBeside("Q:\\sem pasta").path();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(name);
    QCOMPARE(QDir::toNativeSeparators(path).toLower(),
             (qEnvironmentVariable("LOCALAPPDATA") + "\\Mareldo\\saida.txt").toLower());
}

// ---------------------------------------------------------------------------------------------
// The compiler

void Tst_windows::compilerFoundInTheRegistry()
{
    TestFixture fx;
    const QString vb98 = native(fx.mkdir("Visual Basic 6/VB98"));
    fx.write("Visual Basic 6/VB98/vb6.exe", "MZ");
    const QString empty = native(fx.mkdir("Vazio"));
    EnvironmentGuard programFiles("ProgramFiles");
    EnvironmentGuard programFilesX86("ProgramFiles(x86)");
    programFiles.set(empty);
    programFilesX86.set(empty);

    // Keys of the test's own, laid out as the setup's.
    const QString base = "HKEY_CURRENT_USER\\Software\\MareldoTest";
    const QString missing = base + "\\Sem VB";
    const QString setup = base + "\\Setup\\Microsoft Visual Basic";
    QSettings(setup, QSettings::NativeFormat).setValue("ProductDir", vb98 + "\\");
    const QString found = CompilerCommand::findInstalled({missing, setup});
    QSettings(base, QSettings::NativeFormat).remove("");
    QCOMPARE(found.toLower(), (vb98 + "\\vb6.exe").toLower());

    // Nothing installed: nothing found.
    QCOMPARE(CompilerCommand::findInstalled({missing}), QString());

    // The program-files folders come first, the (x86) one after the other.
    const QString x86 = native(fx.mkdir("x86/Microsoft Visual Studio/VB98"));
    fx.write("x86/Microsoft Visual Studio/VB98/vb6.exe", "MZ");
    programFilesX86.set(native(fx.path("x86")));
    QCOMPARE(CompilerCommand::findInstalled({setup}).toLower(), (x86 + "\\vb6.exe").toLower());

    // Without MARELDO_VB6 the command is the one found.
    EnvironmentGuard vb6("MARELDO_VB6");
    vb6.unset();
    QCOMPARE(CompilerCommand::configured().program.toLower(), (x86 + "\\vb6.exe").toLower());
}

void Tst_windows::buildStartsHiddenWithEachArgumentWhole()
{
    TestFixture fx;
    EnvironmentGuard record("STANDIN_STARTS");
    record.set(native(fx.path("starts.txt")));
    // Characters a shell or a naive command line would act on.
    const QString folder = "Meu Projeto & Cia; 100% %PATH% ^(x)";
    const QString vbp = project(fx, folder);
    fx.mkdir("log dir");
    const QString log = native(fx.path("log dir/saida.txt"));
    ProjectBuild build(standin(), OutputLog(log));
    build.setTimeLimit(60s);
    QCOMPARE(build.run(native(vbp)), QString("ok"));

    const QList<Start> starts = startsRecordedIn(fx.path("starts.txt"));
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts[0].show, QString("show=%1").arg(SW_HIDE));
    QCOMPARE(starts[0].arguments, (QStringList{"/make", native(vbp), "/out", log}));
}

void Tst_windows::openCommandStartsNormal()
{
    TestFixture fx;
    const QString starts = native(fx.path("starts.txt"));
    EnvironmentGuard record("STANDIN_STARTS");
    record.set(starts);
    const QString vbp = native(project(fx, "Com Espaço"));
    QVERIFY(ProcessStart::startDetachedWithFocus(standin().program, {vbp}));
    // Nobody waits for it: the record shows up when it has started.
    QTRY_COMPARE_WITH_TIMEOUT(startsRecordedIn(starts).size(), 1, 30000);
    const Start start = startsRecordedIn(starts).first();
    QCOMPARE(start.show, QString("show=%1").arg(SW_SHOWNORMAL));
    QCOMPARE(start.arguments, QStringList{vbp});
}

void Tst_windows::timedOutBuildEndsWhatTheCompilerStarted()
{
    TestFixture fx;
    const QString starts = native(fx.path("starts.txt"));
    EnvironmentGuard record("STANDIN_STARTS");
    record.set(starts);
    const QString vbp = project(fx, "Trava", "' STANDIN:CHILD\r\n' STANDIN:HANG");
    ProjectBuild build(standin(), fx.log());
    // Long enough for the compiler to start its child on a loaded machine before it is ended.
    build.setTimeLimit(15s);
    try {
        build.run(native(vbp));
        QFAIL("a compiler that never ends times out");
    } catch (const MareldoError& error) {
        QCOMPARE(error.number(), 99);
    }
    const QList<Start> recorded = startsRecordedIn(starts);
    QCOMPARE(recorded.size(), 2);
    QCOMPARE(recorded[1].arguments, QStringList{"/hang"});
    QVERIFY2(processEnds(recorded[0].pid, 60000), "the compiler is ended");
    QVERIFY2(processEnds(recorded[1].pid, 60000), "the program it started is ended too");
}

// A build server cancels its job by ending mareldo-cli outright: the compiler and what it started
// end with it, rather than running on with the project's files open.
void Tst_windows::endedProgramLeavesNoCompilerBehind()
{
    TestFixture fx;
    const QString starts = native(fx.path("starts.txt"));
    const QString vbp = project(fx, "Trava", "' STANDIN:CHILD\r\n' STANDIN:HANG");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MARELDO_VB6", VB6_STANDIN);
    environment.insert("STANDIN_STARTS", starts);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(MARELDO_CLI, {"build", "--log", native(fx.path("saida.txt")), native(vbp)});
    QVERIFY(run.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(startsRecordedIn(starts).size(), 2, 60000);
    run.kill();
    QVERIFY(run.waitForFinished(60000));
    const QList<Start> recorded = startsRecordedIn(starts);
    QVERIFY2(processEnds(recorded[0].pid, 60000), "the compiler is ended");
    QVERIFY2(processEnds(recorded[1].pid, 60000), "the program it started is ended too");
}

QTEST_MAIN(Tst_windows)
#include "tst_windows.moc"
