#include "platform/DialogGrace.h"
#include "RunnerOptions.h"

#include <QtTest>

#include <algorithm>

#ifdef Q_OS_WIN
#include "platform/DialogScan.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

using namespace std::chrono_literals;

namespace {

// One look at the windows: when (ms after the first look), which are up (by handle), and which
// one the look must find overdue (0: none).
struct Look
{
    int at = 0;
    QList<quintptr> up;
    quintptr overdue = 0;
};
using Looks = QList<Look>;

SeenDialog window(quintptr handle)
{
    SeenDialog dialog;
    dialog.handle = handle;
    dialog.windowClass = "#32770";
    dialog.title = "Window " + std::to_string(handle);
    return dialog;
}

std::vector<std::string> stdStrings(const QStringList& texts)
{
    std::vector<std::string> list;
    for (const QString& text : texts)
        list.push_back(text.toStdString());
    return list;
}

std::vector<std::wstring> wideStrings(const QStringList& texts)
{
    std::vector<std::wstring> list;
    for (const QString& text : texts)
        list.push_back(text.toStdWString());
    return list;
}

QStringList qStrings(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const std::string& text : texts)
        list.append(QString::fromStdString(text));
    return list;
}

QStringList qStrings(const std::vector<std::wstring>& texts)
{
    QStringList list;
    for (const std::wstring& text : texts)
        list.append(QString::fromStdWString(text));
    return list;
}

} // namespace

Q_DECLARE_METATYPE(Looks)

class Tst_dialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // SeenDialog, DialogGrace
    void dialogText_data();
    void dialogText();
    void grace_data();
    void grace();
    void overdueWindowIsAsSeenLast();

    // RunnerProtocol
    void protocolRoundTrip_data();
    void protocolRoundTrip();
    void protocolEscapes();
    void protocolReadsWhatItDoesNotWrite_data();
    void protocolReadsWhatItDoesNotWrite();

    // The runner's arguments
    void runnerOptions_data();
    void runnerOptions();
    void runnerOptionsRefused_data();
    void runnerOptionsRefused();
    void runnerCommandLineKeepsEachArgumentWhole();

#ifdef Q_OS_WIN
    // DialogScan
    void scanReadsAWindowOfTheProcesses();
    void scanListsTheJobsProcesses();
    void quietErrorModeHasTheThreeFlags();
#endif
};

// ---------------------------------------------------------------------------------------------
// SeenDialog, DialogGrace

void Tst_dialogs::dialogText_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QStringList{} << "";
    QTest::newRow("one") << QStringList{"Object library not registered"}
                         << "Object library not registered";
    // A message box's icon is a static control without text.
    QTest::newRow("blank ones left out")
        << QStringList{"", "File not found:", " \r\n", "'C:\\a.ocx'"}
        << "File not found: 'C:\\a.ocx'";
    QTest::newRow("inner blanks kept") << QStringList{"a  b", "c\nd"} << "a  b c\nd";
}

void Tst_dialogs::dialogText()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, text);
    SeenDialog dialog;
    dialog.texts = stdStrings(texts);
    QCOMPARE(QString::fromStdString(dialog.text()), text);
}

void Tst_dialogs::grace_data()
{
    QTest::addColumn<int>("grace");
    QTest::addColumn<Looks>("looks");
    QTest::newRow("up less than the grace")
        << 2000 << Looks{{0, {7}, 0}, {500, {7}, 0}, {1999, {7}, 0}};
    QTest::newRow("up for the grace") << 2000 << Looks{{0, {7}, 0}, {1000, {7}, 0}, {2000, {7}, 7}};
    QTest::newRow("up longer, seen twice") << 2000 << Looks{{0, {7}, 0}, {9000, {7}, 7}};
    QTest::newRow("still overdue at the next look")
        << 1000 << Looks{{0, {7}, 0}, {1500, {7}, 7}, {2000, {7}, 7}};
    // Seen first at a look, it is overdue at a later one at the earliest.
    QTest::newRow("no grace: the second look") << 0 << Looks{{0, {7}, 0}, {500, {7}, 7}};
    QTest::newRow("gone and back starts over")
        << 2000
        << Looks{{0, {7}, 0}, {1500, {}, 0}, {2000, {7}, 0}, {3500, {7}, 0}, {4000, {7}, 7}};
    QTest::newRow("no window") << 1000 << Looks{{0, {}, 0}, {5000, {}, 0}};
    QTest::newRow("two windows: the one up longer first")
        << 2000 << Looks{{0, {7}, 0}, {1000, {8, 7}, 0}, {2000, {8, 7}, 7}};
    QTest::newRow("two windows: the second after its own grace")
        << 2000 << Looks{{0, {7}, 0}, {1000, {8, 7}, 0}, {2000, {8}, 0}, {3000, {8}, 8}};
    QTest::newRow("two windows up as long: the first of the look")
        << 1000 << Looks{{0, {8, 7}, 0}, {1000, {8, 7}, 8}, {1500, {7, 8}, 7}};
}

void Tst_dialogs::grace()
{
    QFETCH(int, grace);
    QFETCH(Looks, looks);
    DialogGrace tracker{std::chrono::milliseconds(grace)};
    const DialogGrace::Clock::time_point start = DialogGrace::Clock::now();
    for (const Look& look : looks) {
        std::vector<SeenDialog> windows;
        for (const quintptr handle : look.up)
            windows.push_back(window(handle));
        const std::optional<SeenDialog> overdue =
            tracker.look(windows, start + std::chrono::milliseconds(look.at));
        const quintptr found = overdue ? overdue->handle : 0;
        QVERIFY2(found == look.overdue, qPrintable(QString("at %1 ms: %2 overdue, %3 expected")
                                                       .arg(look.at)
                                                       .arg(found)
                                                       .arg(look.overdue)));
    }
}

void Tst_dialogs::overdueWindowIsAsSeenLast()
{
    // What the dialog says is read at the look that finds it overdue: a text that changed while
    // it was up is told as it is now.
    DialogGrace tracker{1s};
    const DialogGrace::Clock::time_point start = DialogGrace::Clock::now();
    SeenDialog dialog = window(3);
    dialog.texts = {"Loading..."};
    QVERIFY(!tracker.look({dialog}, start));
    dialog.texts = {"Object library not registered"};
    dialog.buttons = {"OK", "Help"};
    const std::optional<SeenDialog> overdue = tracker.look({dialog}, start + 1s);
    QVERIFY(overdue);
    QCOMPARE(QString::fromStdString(overdue->text()), QString("Object library not registered"));
    QCOMPARE(qStrings(overdue->buttons), (QStringList{"OK", "Help"}));
    QCOMPARE(QString::fromStdString(overdue->title), QString("Window 3"));
    QCOMPARE(QString::fromStdString(overdue->windowClass), QString("#32770"));
}

// ---------------------------------------------------------------------------------------------
// RunnerProtocol

void Tst_dialogs::protocolRoundTrip_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("started") << "started" << QStringList{"4242"};
    QTest::newRow("no fields") << "exit" << QStringList{};
    QTest::newRow("a message box")
        << "dialog" << QStringList{"Project1", "Object library not registered", "OK", "#32770"};
    QTest::newRow("tabs") << "dialog" << QStringList{"a\tb", "\t", "\t\t", "#32770"};
    QTest::newRow("line breaks") << "dialog"
                                 << QStringList{"Title", "line 1\r\nline 2\nline 3\r", "OK|Cancel",
                                                "#32770"};
    QTest::newRow("backslashes") << "error" << QStringList{"File not found: C:\\VB98\\VB6.EXE\\"};
    // Backslashes before the letters of the escapes are not escapes.
    QTest::newRow("backslash before t, n, r")
        << "dialog" << QStringList{"C:\\temp\\new\\run", "\\\\t"};
    QTest::newRow("empty fields") << "dialog" << QStringList{"", "", "", ""};
    QTest::newRow("outside ASCII")
        << "dialog" << QStringList{"Relatório", "Não é possível", "Sí|Não"};
}

void Tst_dialogs::protocolRoundTrip()
{
    QFETCH(QString, event);
    QFETCH(QStringList, fields);
    const std::string line = RunnerProtocol::line(event.toStdString(), stdStrings(fields));
    // One line, one tab before each field.
    QVERIFY(line.find('\n') == std::string::npos);
    QVERIFY(line.find('\r') == std::string::npos);
    QCOMPARE(static_cast<qsizetype>(std::count(line.begin(), line.end(), '\t')), fields.size());
    QCOMPARE(qStrings(RunnerProtocol::split(line)), QStringList{event} + fields);
}

void Tst_dialogs::protocolEscapes()
{
    // As the program on the other side reads them: each escape is two characters.
    QCOMPARE(RunnerProtocol::escaped("a\tb\nc\rd\\e"), std::string("a\\tb\\nc\\rd\\\\e"));
    QCOMPARE(RunnerProtocol::escaped("plain text"), std::string("plain text"));
    QCOMPARE(RunnerProtocol::line("exit", {"0"}), std::string("exit\t0"));
    QCOMPARE(RunnerProtocol::line("dialog", {"T", "x\ty", "OK|Help", "#32770"}),
             std::string("dialog\tT\tx\\ty\tOK|Help\t#32770"));
    QVERIFY(RunnerProtocol::split("").empty());
}

void Tst_dialogs::protocolReadsWhatItDoesNotWrite_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("read");
    QTest::newRow("unknown escape kept") << QByteArray("C:\\VB98") << QByteArray("C:\\VB98");
    QTest::newRow("trailing backslash kept") << QByteArray("C:\\") << QByteArray("C:\\");
    QTest::newRow("escaped backslash, then t") << QByteArray("\\\\t") << QByteArray("\\t");
}

void Tst_dialogs::protocolReadsWhatItDoesNotWrite()
{
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, read);
    QCOMPARE(RunnerProtocol::unescaped(field.toStdString()), read.toStdString());
    QCOMPARE(qStrings(RunnerProtocol::split("error\t" + field.toStdString())),
             (QStringList{"error", QString::fromUtf8(read)}));
}

// ---------------------------------------------------------------------------------------------
// The runner's arguments

void Tst_dialogs::runnerOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("grace");
    QTest::addColumn<int>("poll");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    const QStringList build{"/make", "C:\\P\\P.vbp", "/out", "C:\\saida.txt"};
    QTest::newRow("program alone")
        << QStringList{"--", "vb6.exe"} << 5000 << 500 << "vb6.exe" << QStringList{};
    QTest::newRow("grace as the program writes it")
        << QStringList{"--grace", "2.500", "--", "C:\\VB98\\VB6.EXE"} + build << 2500 << 500
        << "C:\\VB98\\VB6.EXE" << build;
    QTest::newRow("whole seconds")
        << QStringList{"--grace", "2", "--", "a.exe"} << 2000 << 500 << "a.exe" << QStringList{};
    QTest::newRow("decimals past milliseconds dropped")
        << QStringList{"--grace", "0.0259", "--", "a.exe"} << 25 << 500 << "a.exe" << QStringList{};
    QTest::newRow("no grace") << QStringList{"--grace", "0", "--", "a.exe"} << 0 << 500 << "a.exe"
                              << QStringList{};
    QTest::newRow("poll, then grace")
        << QStringList{"--poll", "100", "--grace", ".5", "--", "a.exe", "x"} << 500 << 100
        << "a.exe" << QStringList{"x"};
    // What follows the program is its own, options and "--" alike.
    QTest::newRow("the program's own options")
        << QStringList{"--", "a.exe", "--grace", "1", "--", "b c"} << 5000 << 500 << "a.exe"
        << QStringList{"--grace", "1", "--", "b c"};
    QTest::newRow("outside ASCII") << QStringList{"--", "C:\\Relatórios\\VB6.EXE", "Março"} << 5000
                                   << 500 << "C:\\Relatórios\\VB6.EXE" << QStringList{"Março"};
}

void Tst_dialogs::runnerOptions()
{
    QFETCH(QStringList, args);
    QFETCH(int, grace);
    QFETCH(int, poll);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    const std::optional<RunnerOptions> options = RunnerOptions::parse(wideStrings(args));
    QVERIFY(options);
    QCOMPARE(options->grace.count(), grace);
    QCOMPARE(options->poll.count(), poll);
    QCOMPARE(QString::fromStdWString(options->program), program);
    QCOMPARE(qStrings(options->arguments), arguments);
}

void Tst_dialogs::runnerOptionsRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("no --") << QStringList{"vb6.exe", "/make"};
    QTest::newRow("nothing after --") << QStringList{"--grace", "2", "--"};
    QTest::newRow("empty program") << QStringList{"--", ""};
    QTest::newRow("unknown option") << QStringList{"--wait", "2", "--", "a.exe"};
    QTest::newRow("grace without its value") << QStringList{"--grace"};
    QTest::newRow("grace not a number") << QStringList{"--grace", "abc", "--", "a.exe"};
    QTest::newRow("grace negative") << QStringList{"--grace", "-1", "--", "a.exe"};
    QTest::newRow("grace a point alone") << QStringList{"--grace", ".", "--", "a.exe"};
    QTest::newRow("grace two points") << QStringList{"--grace", "1.2.3", "--", "a.exe"};
    QTest::newRow("grace too long") << QStringList{"--grace", "99999999999999999999", "--", "a"};
    QTest::newRow("poll of nothing") << QStringList{"--poll", "0", "--", "a.exe"};
    QTest::newRow("poll with decimals") << QStringList{"--poll", "0.5", "--", "a.exe"};
    QTest::newRow("poll empty") << QStringList{"--poll", "", "--", "a.exe"};
}

void Tst_dialogs::runnerOptionsRefused()
{
    QFETCH(QStringList, args);
    QVERIFY(!RunnerOptions::parse(wideStrings(args)));
}

void Tst_dialogs::runnerCommandLineKeepsEachArgumentWhole()
{
    RunnerOptions options;
    options.program = L"C:\\Program Files\\VB98\\VB6.EXE";
    options.arguments = {L"/make", L"C:\\Meus Projetos\\A.vbp", L"/out", L"C:\\log dir\\", L"a\"b",
                         L""};
    const std::wstring line = options.commandLine();
    QCOMPARE(QString::fromStdWString(line),
             QString("\"C:\\Program Files\\VB98\\VB6.EXE\" /make \"C:\\Meus Projetos\\A.vbp\" "
                     "/out \"C:\\log dir\\\\\" \"a\\\"b\" \"\""));
#ifdef Q_OS_WIN
    // The system's own reading gives every argument back whole, the program first.
    int count = 0;
    wchar_t** read = CommandLineToArgvW(line.c_str(), &count);
    QVERIFY(read);
    std::vector<std::wstring> back(read, read + count);
    LocalFree(read);
    std::vector<std::wstring> expected{options.program};
    expected.insert(expected.end(), options.arguments.begin(), options.arguments.end());
    QCOMPARE(qStrings(back), qStrings(expected));
#endif
}

#ifdef Q_OS_WIN
// ---------------------------------------------------------------------------------------------
// DialogScan

void Tst_dialogs::scanReadsAWindowOfTheProcesses()
{
    // A dialog of this process, laid out as a message box is: an icon without text, the text,
    // the buttons with their accelerators.
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const HWND dialog = CreateWindowExW(0, L"#32770", L"Relatório", WS_POPUP | WS_CAPTION, 0, 0,
                                        300, 200, nullptr, nullptr, instance, nullptr);
#ifdef MARELDO_UNDER_WINE
    // Wine makes windows only on a display; the test programs run without one.
    if (!dialog)
        QSKIP("Wine has no display here: tests/wine/dialog-tests.sh reads real dialogs on Xvfb");
#endif
    QVERIFY(dialog);
    const auto child = [&](const wchar_t* kind, const wchar_t* text) {
        return CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, dialog, nullptr,
                               instance, nullptr);
    };
    QVERIFY(child(L"Static", L""));
    QVERIFY(child(L"Static", L"Não foi possível"));
    QVERIFY(child(L"Button", L"&Sim"));
    QVERIFY(child(L"Button", L"Salvar && sair"));
    QVERIFY(child(L"Edit", L"not a caption"));
    const auto destroy = qScopeGuard([dialog] { DestroyWindow(dialog); });
    const std::vector<unsigned long> self{GetCurrentProcessId()};

    // Hidden, it holds nothing up.
    for (const SeenDialog& seen : DialogScan::visibleWindows(self))
        QVERIFY(seen.handle != reinterpret_cast<std::uintptr_t>(dialog));

    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    std::optional<SeenDialog> found;
    for (const SeenDialog& seen : DialogScan::visibleWindows(self)) {
        if (seen.handle == reinterpret_cast<std::uintptr_t>(dialog))
            found = seen;
    }
    QVERIFY(found);
    QCOMPARE(QString::fromStdString(found->windowClass), QString("#32770"));
    QCOMPARE(QString::fromStdString(found->title), QString("Relatório"));
    QCOMPARE(QString::fromStdString(found->text()), QString("Não foi possível"));
    QCOMPARE(qStrings(found->buttons), (QStringList{"Sim", "Salvar & sair"}));

    // Another process's windows are not this one's.
    for (const SeenDialog& seen : DialogScan::visibleWindows({GetCurrentProcessId() + 1}))
        QVERIFY(seen.handle != reinterpret_cast<std::uintptr_t>(dialog));
}

void Tst_dialogs::scanListsTheJobsProcesses()
{
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    QVERIFY(job);
    const auto close = qScopeGuard([job] {
        TerminateJobObject(job, 1);
        CloseHandle(job);
    });
    QVERIFY(DialogScan::jobProcessIds(job).empty());
    // More processes than the first guess of room holds.
    std::vector<unsigned long> started;
    for (int i = 0; i < 20; ++i) {
        std::wstring line = L"\"" + QString(VB6_STANDIN).toStdWString() + L"\" /hang";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        QVERIFY(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                               nullptr, nullptr, &startup, &process));
        const bool joined = AssignProcessToJobObject(job, process.hProcess);
        if (!joined)
            TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        QVERIFY(joined);
        started.push_back(process.dwProcessId);
    }
    std::vector<unsigned long> listed = DialogScan::jobProcessIds(job);
    std::sort(listed.begin(), listed.end());
    std::sort(started.begin(), started.end());
    QCOMPARE(listed, started);
}

void Tst_dialogs::quietErrorModeHasTheThreeFlags()
{
    // SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX, and no other.
    QCOMPARE(DialogScan::quietErrorMode(), 0x8003u);
}
#endif

QTEST_GUILESS_MAIN(Tst_dialogs)
#include "tst_dialogs.moc"
