/*
 * Checks how the main window reports a project's binary compatibility setting: in a list column,
 * in the pane filled by its check action, and in a batch that must not build a project whose
 * compatibility file is absent. Apart from the lock test, the tests write project files through
 * the fixture, open them as one list, drive the window by slots and actions, then read the model
 * or the pane. Rows follow the list's order: 0 is Lib, 1 is App, 2 is Plain. Lib's files are
 * written before openList(), which names them in the list.
 */
#include "EnvironmentGuard.h"
#include "ListText.h"
#include "ui/CompilerCountSetting.h"
#include "ui/FindingsPane.h"
#include "ui/LocalizedTexts.h"
#include "ui/UnattendedSetting.h"
#include "WindowFixture.h"

#include <QAction>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Lib: an ActiveX DLL keeping binary compatibility with compat/Lib.dll; App references it;
// Plain is a standard program. Each of the three stale.
struct CompatWindow : Window
{
    explicit CompatWindow(int compilers = 1)
    {
        CompilerCountSetting(settings).set(compilers);
        // Local, so it covers Load() and is gone once the constructor returns.
        const EnvironmentGuard vb6("MARELDO_VB6");
        vb6.set(VB6_STANDIN);
        window.Load(QString());
    }

    // Makes Lib stale by file times: the project is at T, its DLL at T + 10 and the module at T +
    // 20, newer than the DLL. The compatibility file itself is not created here; a test that needs
    // it writes it.
    void writeLib(const QByteArray& mode, const QByteArray& compatFile)
    {
        fx.write("Lib/m.bas", "Attribute VB_Name = \"M\"\r\n", T + 20);
        fx.write("Lib/Lib.dll", "MZ", T + 10);
        fx.write("Lib/Lib.vbp",
                 "Type=OleDll\r\nName=\"Lib\"\r\nModule=M; m.bas\r\nExeName32=\"Lib.dll\"\r\n"
                 "CompatibleMode=\"" +
                     mode + "\"\r\nCompatibleEXE32=\"" + compatFile + "\"\r\n",
                 T);
    }

    // App names Lib by a path relative to its own folder, and no App.exe is written.
    QString openList()
    {
        fx.write("App/m.bas", "Attribute VB_Name = \"M\"\r\n", T + 20);
        fx.write("App/App.vbp",
                 "Type=Exe\r\nName=\"App\"\r\nReference=*\\A..\\Lib\\Lib.vbp\r\n"
                 "Module=M; m.bas\r\nExeName32=\"App.exe\"\r\n",
                 T);
        writeProject("Plain", "x\r\n", T + 10);
        const QString list =
            fx.write("l.vbc", listFile(3, {fx.path("Lib/Lib.vbp"), fx.path("App/App.vbp"),
                                           fx.path("Plain/Plain.vbp")}));
        window.sl_AbreLista(list);
        return list;
    }

    // Goes through the display role, so what is compared is the localized text of the cell.
    QString compat(int row) const
    {
        const ProjectListModel& m = *window.model();
        return m.data(m.index(row, ProjectListModel::ColCompat), Qt::DisplayRole).toString();
    }
};

// A file that can't be opened reads as empty, the same as one with nothing in it.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class Tst_findings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareWindowTests(); }
    // Runs after each data row, failed ones too, so a Portuguese row can't change the language of
    // the next.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void compatColumn_data();
    void compatColumn();
    void checkShowsFindings_data();
    void checkShowsFindings();
    void checkIsLockedByABatch();
    void batchStartsNoCompilerWithoutTheCompatibilityFile_data();
    void batchStartsNoCompilerWithoutTheCompatibilityFile();
};

void Tst_findings::compatColumn_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArray>("compatFile");
    QTest::addColumn<bool>("portuguese");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << QByteArray("0") << QByteArray() << false << "None";
    QTest::newRow("project") << QByteArray("1") << QByteArray() << false << "Project";
    QTest::newRow("binary, there")
        << QByteArray("2") << QByteArray("compat\\Lib.dll") << false << "Binary: file ok";
    QTest::newRow("binary, missing")
        << QByteArray("2") << QByteArray("gone\\Lib.dll") << false << "Binary: missing";
    // Differs from ExeName32 "Lib.dll" only in case: the two must still count as one file.
    QTest::newRow("binary, the output")
        << QByteArray("2") << QByteArray("LIB.DLL") << false << "Binary: same as output";
    QTest::newRow("binária, ausente")
        << QByteArray("2") << QByteArray("gone\\Lib.dll") << true << "Binária: arquivo ausente";
    QTest::newRow("nenhuma") << QByteArray("0") << QByteArray() << true << "Nenhuma";
}

void Tst_findings::compatColumn()
{
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, compatFile);
    QFETCH(bool, portuguese);
    QFETCH(QString, shown);
    if (portuguese)
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    CompatWindow w;
    // Written for every row, so "missing" comes from the name in the project, gone\Lib.dll, and
    // not from an empty folder.
    w.fx.write("Lib/compat/Lib.dll", "MZ", T + 10);
    w.writeLib(mode, compatFile);
    w.openList();
    QCOMPARE(w.compat(0), shown);
    // A standard program keeps no interfaces: nothing to say.
    QCOMPARE(w.compat(2), QString());
}

void Tst_findings::checkShowsFindings_data()
{
    QTest::addColumn<bool>("portuguese");
    QTest::addColumn<QString>("severity");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("English") << false << "error"
                             << "The binary compatibility file is not there: the compiler would "
                                "stop";
    QTest::newRow("Português") << true << "erro"
                               << "O arquivo de compatibilidade binária não existe: o compilador "
                                  "pararia";
}

void Tst_findings::checkShowsFindings()
{
    QFETCH(bool, portuguese);
    QFETCH(QString, severity);
    QFETCH(QString, sentence);
    if (portuguese)
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    CompatWindow w;
    // The compatibility file is left unwritten, which gives the first finding.
    w.writeLib("2", "compat\\Lib.dll");
    w.openList();
    // A bare line feed, written once the list is open: the second finding shows that the check
    // reads the sources when triggered.
    w.fx.write("Plain/m.bas", "x\n", T + 20);
    FindingsPane* pane = w.window.findingsPane();
    // isHidden() tells the pane's own state, whether or not its window is on the screen.
    QVERIFY(pane->isHidden());
    w.window.ui().checkItem->trigger();
    QVERIFY(!pane->isHidden());
    QTreeWidget* lines = pane->lines();
    QCOMPARE(lines->topLevelItemCount(), 2);
    const QTreeWidgetItem* missing = lines->topLevelItem(0);
    QCOMPARE(missing->text(0), severity);
    QCOMPARE(missing->text(1), QString("compat-missing"));
    QCOMPARE(missing->text(2), w.fx.path("Lib/Lib.vbp"));
    QCOMPARE(missing->text(3), w.fx.path("Lib/compat/Lib.dll"));
    QCOMPARE(missing->text(4), sentence);
    // The check's own words, in its tip.
    QVERIFY(missing->toolTip(4).contains("Unable to set the version compatible component"));
    QCOMPARE(lines->topLevelItem(1)->text(1), QString("source-not-crlf"));
    QCOMPARE(pane->summary(), LocalizedTexts::text(LocalizedTexts::FindingCounts).arg(1).arg(1));
    QCOMPARE(pane->windowTitle(), LocalizedTexts::text(LocalizedTexts::FindingsTitle));

    // Mended, checked again: nothing left.
    w.fx.write("Lib/compat/Lib.dll", QByteArray(), T + 10);
    w.writeLib("1", {});
    w.fx.write("Plain/m.bas", "x\r\n", T + 20);
    // Lib.vbp has changed on disk since the list was opened, so the list is refreshed before the
    // second check.
    w.window.sl_AtualizaLista();
    w.window.ui().checkItem->trigger();
    // Uses the pointer taken before the first check, so the pane must keep the same tree widget
    // between checks.
    QCOMPARE(lines->topLevelItemCount(), 0);
    QCOMPARE(pane->summary(), LocalizedTexts::text(LocalizedTexts::NothingFound));
}

void Tst_findings::checkIsLockedByABatch()
{
    CompatWindow w;
    QAction* check = w.window.ui().checkItem;
    QVERIFY(check->isEnabled());
    // The lock slots are called directly; no batch runs here.
    w.window.sl_Bloqueia();
    QVERIFY(!check->isEnabled());
    w.window.sl_Desbloqueia();
    QVERIFY(check->isEnabled());
}

void Tst_findings::batchStartsNoCompilerWithoutTheCompatibilityFile_data()
{
    QTest::addColumn<int>("compilers");
    QTest::newRow("one after another") << 1;
    QTest::newRow("two at once") << 2;
}

void Tst_findings::batchStartsNoCompilerWithoutTheCompatibilityFile()
{
    QFETCH(int, compilers);
    CompatWindow w(compilers);
    UnattendedSetting(w.settings).set(true);
    w.writeLib("2", "compat\\Lib.dll");
    w.openList();
    // Kept to the end of the test, so the variable is set for the whole batch.
    const EnvironmentGuard starts("STANDIN_STARTS");
    starts.set(w.fx.path("starts.txt"));
    // The rows are read straight after this call, with no waiting, so it must return only when the
    // batch is over, with two compilers as well.
    w.window.sl_CompilaTudo();
    const ProjectListModel& m = *w.window.model();
    QCOMPARE(m.row(0).statusKey, QString("erro"));
    QVERIFY2(m.row(0).error.startsWith("Not built: The binary compatibility file is not there"),
             qPrintable(m.row(0).error));
    // The message gives the full path, resolved against Lib's folder, not the relative text in the
    // project.
    QVERIFY(m.row(0).error.contains(w.fx.path("Lib/compat/Lib.dll")));
    // What references it fails as after any failure; the rest is built.
    QCOMPARE(m.row(1).statusKey, QString("erro"));
    QVERIFY2(m.row(1).error.contains(w.fx.path("Lib/Lib.vbp")), qPrintable(m.row(1).error));
    QCOMPARE(m.row(2).statusKey, QString("ok"));
    const QString started = readAll(w.fx.path("starts.txt"));
    QVERIFY2(!started.contains("Lib.vbp") && !started.contains("App.vbp"), qPrintable(started));
    // Needed beside the check above, which an absent or empty starts.txt would also pass.
    QVERIFY(started.contains("Plain.vbp"));
}

QTEST_MAIN(Tst_findings)
#include "tst_findings.moc"
