/*
 * Drives the window's Register and Unregister items, and the registration step of Build All,
 * against a fake regsvr32 that records the arguments of its calls. The tests write projects to
 * disk and hand them to the window one by one, and that order gives the row numbers used later.
 * They then make a row current and trigger an item, or run a batch, and compare the recorded
 * calls, the status text, the message boxes and the rows. The fake is made after the rows are laid
 * out and before the action that may call it.
 */
#include "FakeRegsvr32.h"
#include "ui/CompilerCountSetting.h"
#include "ui/UnattendedSetting.h"
#include "WindowFixture.h"

#include <QtTest>

#include <QMenu>
#include <QTreeView>

// The list's Register and Unregister on rows laid out by the test, through the fake regsvr32.
class Tst_registrationmenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        prepareWindowTests();
#ifdef Q_OS_WIN
        // A skip in initTestCase skips all the test functions of the class, so none of them has to
        // check the platform itself.
        QSKIP("the fake regsvr32 is a shell script");
#endif
    }

    void offeredOnActiveXRowsOnly();
    void registersTheCurrentRowsFile_data();
    void registersTheCurrentRowsFile();
    void aFileThatIsNotThereIsNamed();
    void batchesRegisterWhatTheCompilerCouldNot_data();
    void batchesRegisterWhatTheCompilerCouldNot();
};

namespace {

// An ActiveX project of the type given (or a plain Exe), its compiled file on disk.
QString writeTyped(Window& w, const QString& name, const QByteArray& type, const QString& file)
{
    w.fx.write(name + "/m.bas", "x", T);
    // Dated 10 s after the source and the project file, so the compiled file does not count as
    // stale by its time.
    w.fx.write(name + "/" + file, "MZ", T + 10);
    return w.fx.write(
        name + "/" + name + ".vbp",
        "Type=" + type + "\r\nModule=m; m.bas\r\nExeName32=\"" + file.toUtf8() + "\"\r\n", T);
}

void makeCurrent(Window& w, int row)
{
    // The menu and its items work on the tree's current row, so this comes before showing the menu
    // or triggering an item.
    w.window.ui().lstProjetos->setCurrentIndex(w.window.model()->index(row, 0));
}

} // namespace

void Tst_registrationmenu::offeredOnActiveXRowsOnly()
{
    Window w;
    w.window.Load(QString());
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // The first entry alone spells out std::tuple: the list's element type is deduced from it and
    // the other entries are converted to it.
    for (const auto& [name, type, file] : {std::tuple{"Lib", "OleDll", "Lib.dll"},
                                           {"Grade", "Control", "Grade.ocx"},
                                           {"Servidor", "OleExe", "Servidor.exe"},
                                           {"App", "Exe", "App.exe"}})
        w.window.sl_AnalisaProjeto(writeTyped(w, name, type, file));
    const frmMareldoUi& ui = w.window.ui();
    QStringList offered;
    for (int row = 0; row < 4; ++row) {
        makeCurrent(w, row);
        w.window.showContextMenuAtCurrentRow();
        QTRY_VERIFY(ui.mnpOp->isVisible());
        // The two items come and go together, so `offered` needs to note registerItem alone.
        QCOMPARE(ui.unregisterItem->isVisible(), ui.registerItem->isVisible());
        offered.append(ui.registerItem->isVisible() ? "yes" : "no");
        ui.mnpOp->hide();
        QTRY_VERIFY(!ui.mnpOp->isVisible());
    }
    QCOMPARE(offered, (QStringList{"yes", "yes", "yes", "no"}));
    // The key on a row that is not ActiveX starts nothing.
    const FakeRegsvr32 fake(w.fx);
    // The loop left row 3, the plain Exe, current. No call and no message box show that the item
    // does nothing there, and does not complain either.
    ui.registerItem->trigger();
    QCOMPARE(fake.calls(), QList<QStringList>());
    QVERIFY(w.prompts.messages.isEmpty());
}

void Tst_registrationmenu::registersTheCurrentRowsFile_data()
{
    QTest::addColumn<bool>("unregister");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QString>("told"); // the status text, or the box's text, with %1 the file
    QTest::newRow("register") << false << 0 << QStringList{"/s"} << "%1 registered.";
    QTest::newRow("unregister") << true << 0 << QStringList{"/u", "/s"} << "%1 unregistered.";
    // In the failure texts %1 stands twice, for the file and inside the quoted command;
    // QString::arg replaces both.
    QTest::newRow("registration fails")
        << false << 5 << QStringList{"/s"}
        << "%1 could not be registered: fake-regsvr32.sh /s %1 ended with exit code 5 (the "
           "registration failed)";
    QTest::newRow("unregistration fails")
        << true << 3 << QStringList{"/u", "/s"}
        << "%1 could not be unregistered: fake-regsvr32.sh /u /s %1 ended with exit code 3 (the "
           "file could not be loaded)";
}

void Tst_registrationmenu::registersTheCurrentRowsFile()
{
    QFETCH(bool, unregister);
    QFETCH(int, code);
    QFETCH(QStringList, switches);
    QFETCH(QString, told);
    Window w;
    w.window.Load(QString());
    // App takes row 0, so the item has to use the current row, 1, and not simply the first one.
    w.window.sl_AnalisaProjeto(writeTyped(w, "App", "Exe", "App.exe"));
    w.window.sl_AnalisaProjeto(writeTyped(w, "Grade", "Control", "Grade.ocx"));
    const FakeRegsvr32 fake(w.fx, code);
    makeCurrent(w, 1);
    QAction* item = unregister ? w.window.ui().unregisterItem : w.window.ui().registerItem;
    item->trigger();
    const QString file = w.fx.path("Grade/Grade.ocx");
    QCOMPARE(fake.calls(), QList<QStringList>{switches + QStringList{file}});
    // The command is over when trigger() returns, so the checks here need no waiting.
    QVERIFY(!w.window.longCommandRunning());
    // Success is told in the status text and opens no box; failure opens one error box and leaves
    // the status text empty.
    if (code == 0) {
        QVERIFY(w.prompts.messages.isEmpty());
        QCOMPARE(w.window.statusText(), told.arg(file));
        return;
    }
    QCOMPARE(w.prompts.messages.size(), 1);
    QCOMPARE(w.prompts.messages[0].text, told.arg(file));
    QCOMPARE(w.prompts.messages[0].icon, Prompts::Icon::Error);
    QCOMPARE(w.window.statusText(), QString());
}

void Tst_registrationmenu::aFileThatIsNotThereIsNamed()
{
    Window w;
    w.window.Load(QString());
    w.window.sl_AnalisaProjeto(writeTyped(w, "Lib", "OleDll", "Lib.dll"));
    // Removed after the analysis: the row was made while the file was there, so its absence has to
    // be noticed when the item is triggered.
    QVERIFY(QFile::remove(w.fx.path("Lib/Lib.dll")));
    const FakeRegsvr32 fake(w.fx);
    makeCurrent(w, 0);
    w.window.ui().registerItem->trigger();
    QCOMPARE(fake.calls(), QList<QStringList>());
    QCOMPARE(w.prompts.messages.size(), 1);
    QCOMPARE(w.prompts.messages[0].text, "The project's compiled file is not there: " +
                                             QDir::toNativeSeparators(w.fx.path("Lib/Lib.dll")));
}

void Tst_registrationmenu::batchesRegisterWhatTheCompilerCouldNot_data()
{
    // Success and failure are each run with one compiler and with two, and the outcome must not
    // depend on that number.
    QTest::addColumn<int>("compilers");
    QTest::addColumn<int>("code");
    QTest::newRow("one compiler") << 1 << 0;
    QTest::newRow("one compiler, registration fails") << 1 << 5;
    QTest::newRow("two compilers") << 2 << 0;
    QTest::newRow("two compilers, registration fails") << 2 << 5;
}

// Build All: the library the compiler could not register is registered before the program that
// references it is built; when that fails the library keeps its warning and the program is not
// built, naming it.
void Tst_registrationmenu::batchesRegisterWhatTheCompilerCouldNot()
{
    QFETCH(int, compilers);
    QFETCH(int, code);
    Window w;
    CompilerCountSetting(w.settings).set(compilers);
    {
        // The window takes its compiler from the environment while it loads, so the variable is
        // needed for this block alone.
        const EnvironmentGuard vb6("MARELDO_VB6");
        vb6.set(VB6_STANDIN);
        w.window.Load(QString());
    }
    UnattendedSetting(w.settings).set(true);
    const QString lib = writeTyped(w, "Lib", "OleDll", "Lib.dll");
    // Newer than Lib.dll (T + 20 against T + 10), so Build All builds the library. The STANDIN:LOG
    // text puts the registry error into the compiler's report.
    w.fx.write("Lib/m.bas", "' STANDIN:LOG=Error accessing the system registry", T + 20);
    w.fx.write("App/m.bas", "x", T + 20);
    // The reference is relative to App's folder and makes App depend on Lib. No App.exe is laid
    // out, so its absence at the end shows that App was not built.
    w.fx.write("App/App.vbp",
               "Type=Exe\r\nReference=*\\A..\\Lib\\Lib.vbp\r\nModule=m; m.bas\r\n"
               "ExeName32=\"App.exe\"\r\n",
               T);
    w.window.sl_AnalisaProjeto(lib);
    w.window.sl_AnalisaProjeto(w.fx.path("App/App.vbp"));
    const FakeRegsvr32 fake(w.fx, code);
    w.window.sl_CompilaTudo();
    // One call for the batch, with two compilers as well: the library is registered once, and
    // App.exe not at all.
    QCOMPARE(fake.calls(), (QList<QStringList>{{"/s", w.fx.path("Lib/Lib.dll")}}));
    const ProjectRow& library = w.window.model()->row(0);
    const ProjectRow& program = w.window.model()->row(1);
    QCOMPARE(library.statusKey, QString("ok"));
    const QStringList log = w.window.outputLog().lines();
    if (code == 0) {
        QCOMPARE(library.error, QString());
        QCOMPARE(program.statusKey, QString("ok"));
        QVERIFY(log.contains("Registered: fake-regsvr32.sh /s " + w.fx.path("Lib/Lib.dll")));
        return;
    }
    // The library was compiled, so its row stays ok and carries the failed registration as its
    // error text; the program's row is the one that fails.
    QVERIFY2(library.error.endsWith("exit code 5 (the registration failed)"),
             qPrintable(library.error));
    QCOMPARE(program.statusKey, QString("erro"));
    QCOMPARE(program.error, "Not built: " + lib + ": " + library.error);
    QVERIFY(!QFileInfo::exists(w.fx.path("App/App.exe")));
}

QTEST_MAIN(Tst_registrationmenu)
#include "tst_registrationmenu.moc"
