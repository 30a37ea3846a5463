#include "BesideTheList.h"
#include "CurrentFolder.h"
#include "ListText.h"
#include "platform/OutputLogLock.h"
#include "projectlist/ProjectListFile.h"
#include "SpecialFiles.h"
#include "WindowFixture.h"

#include <QItemSelectionModel>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

// A file that cannot be opened gives the text <missing> and not empty bytes, so a comparison tells
// an absent file from an empty one and the failure output shows which it was.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Sets the selection and the current row apart from each other, because the commands under test
// act on the current row while several rows may be selected.
void select(frmMareldo& window, const QList<int>& rows, int current)
{
    QItemSelectionModel* selection = window.ui().lstProjetos->selectionModel();
    // Select adds to what is selected already; nothing is cleared first.
    for (int row : rows)
        selection->select(window.model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current row without touching the selection made above. A negative value
    // leaves the current row where it was.
    if (current >= 0)
        selection->setCurrentIndex(window.model()->index(current, 0),
                                   QItemSelectionModel::NoUpdate);
}

// The rows are sorted because the selection model promises no order; callers can then compare with
// a plain list.
QList<int> selectedRows(frmMareldo& window)
{
    QList<int> rows;
    for (const QModelIndex& index : window.ui().lstProjetos->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Two real projects: Up to date and Stale.
void writeProjects(const TestFixture& fx)
{
    // Up is up to date by its times: the source is at T and the program at T + 10, so nothing
    // changed after the build.
    fx.write("Up/Up.vbp", "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"Up.exe\"\r\n", T);
    fx.write("Up/m.bas", "x", T);
    fx.write("Up/Up.exe", "MZ", T + 10);
    fx.write("Stale/Stale.vbp", "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"Stale.exe\"\r\n", T);
    // Stale differs only here: its module at T + 20 is later than its program at T + 10, so
    // analysis gives it the key compilavel and checks its row.
    fx.write("Stale/m.bas", "x", T + 20);
    fx.write("Stale/Stale.exe", "MZ", T + 10);
}

} // namespace

class Tst_listcommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once, before the first test.
    void initTestCase() { prepareWindowTests(); }

    void saveAndReopen();
    void saveManyRowsKeys();
    void saveOverALongerList();
    void saveAsksForANameOnlyWhenNeeded();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void saveAsAlwaysAsks();
    void openMissingFile();
    void openWithMissingKeys();
    void deleteRow();
    void moveRows();
    void sortByBuildOrder();
    void addOneProject();
    void addSeveralProjects();
    void addGroup();
    void refresh();
    void refreshSeesChangesAndCountsItsRows();
    void refreshKeepsAProjectItCannotRead();
    void openRefusesWhatIsNotAList_data();
    void openRefusesWhatIsNotAList();
    void openReadsAUtf16List();
    void longCommandsWaitForTheLog();
    void addFolder();
    void addFolderCancelled();
    void commandsRefusedWhileOpening();
    void closingDuringAnOpen();
    void checkMarksFromTheContextMenu_data();
    void checkMarksFromTheContextMenu();
    void addSkipsProjectsAlreadyListed_data();
    void addSkipsProjectsAlreadyListed();
    void failuresNameTheFileAndTheAction_data();
    void failuresNameTheFileAndTheAction();
    void startWithAListThatIsNotThere_data();
    void startWithAListThatIsNotThere();
    void openFindsProjectsBesideTheList();
    void logIsOnDiskWhileTheListIsRead();
};

// A round trip: one window saves the paths, another reads them back, and both the rows and the
// bytes of the file must match.
void Tst_listcommands::saveAndReopen()
{
    // Paths the user may well have: quotes, semicolons, spaces, accents, other scripts.
    Window w;
    w.window.Load(QString());
    const QStringList paths = {w.fx.path("a \"b\"/c;d.vbp"), w.fx.path("São Paulo/Ação.vbp"),
                               w.fx.path("项目/主.vbp"), "C:\\Fontes\\Cadastro\\Cadastro.vbp"};
    // The rows go straight into the model without analysis, since none of these projects exists on
    // disk.
    for (const QString& path : paths)
        w.window.model()->sl_AdicionaItem(
            ProjectRow::forPath(path, "nao_verificado", false, {}, {}));
    // The list has no file yet, so the save asks for one and takes this answer.
    w.prompts.fileAnswers = {w.fx.path("saved.vbc")};
    w.window.sl_SalvaLista();
    QCOMPARE(w.window.windowTitle(), QString("VB Compilation Manager - saved.vbc"));
    QCOMPARE(w.window.ui().pbCompilacao->value(), 0);

    // A second window knows nothing of the first one's rows, so what it lists can only have come
    // from the file.
    Window again;
    again.window.sl_AbreLista(w.fx.path("saved.vbc"));
    QCOMPARE(tags(*again.window.model()), paths);
    QCOMPARE(fileBytes(w.fx.path("saved.vbc")), ProjectListFile::listText(paths));
}

void Tst_listcommands::saveManyRowsKeys()
{
    Window w;
    w.addRows(120);
    // With a file name set beforehand the save writes there without a dialog.
    w.window.ini().ArquivoINI = w.fx.path("big.vbc");
    w.window.sl_SalvaLista();
    // Splitting at the line feed leaves the carriage return on each piece, which is why the count
    // is compared with a trailing \r.
    const QList<QByteArray> lines = fileBytes(w.fx.path("big.vbc")).split('\n');
    QCOMPARE(lines[1], QByteArray("Count=120\r"));
    QVERIFY(lines[3].startsWith("prj01=/nowhere/p0.vbp"));
    QVERIFY(lines[101].startsWith("prj99="));
    QVERIFY(lines[102].startsWith("prj100="));
    // Rows are named from p0 but keys start at 1, so key 120 holds p119.
    QVERIFY(lines[122].startsWith("prj120=/nowhere/p119.vbp"));
}

// Saving three rows over a list of ten must leave no old keys behind. The whole file is compared,
// so a leftover prj04 to prj10 would fail the test.
void Tst_listcommands::saveOverALongerList()
{
    Window w;
    QStringList ten;
    // The key number is padded and the path number is not: the first entry is prj01=/old/1.vbp.
    for (int i = 1; i <= 10; ++i)
        ten.append(QStringLiteral("prj%1=/old/%2.vbp").arg(i, 2, 10, QChar('0')).arg(i));
    const QString file = w.fx.write("l.vbc", listText(10, ten));
    w.addRows(3);
    w.window.ini().ArquivoINI = file;
    w.window.sl_SalvaLista();
    QCOMPARE(fileBytes(file), listText(3, {"prj01=/nowhere/p0.vbp", "prj02=/nowhere/p1.vbp",
                                           "prj03=/nowhere/p2.vbp"}));
}

// Follows the count of file dialogs through one session: none for an empty list, one when
// cancelled, two once a name is given, still two when the name is known, and three after a new
// list.
void Tst_listcommands::saveAsksForANameOnlyWhenNeeded()
{
    Window w;
    w.window.Load(QString());
    w.window.sl_SalvaLista(); // an empty list: no dialog, no file
    QCOMPARE(w.prompts.fileDialogs, 0);
    w.addRows(1);
    w.window.sl_SalvaLista(); // cancelled
    QCOMPARE(w.prompts.fileDialogs, 1);
    // A cancelled dialog must not leave a half-chosen name, or the next save would write without
    // asking.
    QVERIFY(w.window.ini().ArquivoINI.isEmpty());
    w.prompts.fileAnswers = {w.fx.path("first.vbc")};
    w.window.sl_SalvaLista();
    w.window.sl_SalvaLista(); // the file is known now
    QCOMPARE(w.prompts.fileDialogs, 2);
    // A new list forgets its file, so it cannot overwrite the former one by accident, but the name
    // survives as the starting point of the next dialog.
    w.window.sl_NovaLista();
    QCOMPARE(w.window.windowTitle(), QString("VB Compilation Manager"));
    QCOMPARE(w.window.model()->count(), 0);
    w.addRows(1);
    w.window.sl_SalvaLista(); // after new, save asks again, starting with the last name
    QCOMPARE(w.prompts.fileDialogs, 3);
    QCOMPARE(w.prompts.dialogStartNames.last(), w.fx.path("first.vbc"));
}

// The two sizes make the write stop at different moments: a short text may still sit in a buffer
// when writing seems done, while a long one meets the limit during the writing itself.
void Tst_listcommands::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<int>("rows");
    // A list smaller than the write buffer used to be reported saved while the disk had taken
    // only its first bytes.
    QTest::newRow("small list") << 3;
    // Each path has 77 characters, so with key and line end 200 rows make about 17,000 bytes,
    // against fewer than 300 for the three rows above.
    QTest::newRow("large list") << 200;
}

void Tst_listcommands::failedSaveKeepsTheOldFile()
{
    // A write that stops short (on Linux the disk runs out of room; on Windows another
    // program holds the list open without letting it be replaced): the error is shown, the old
    // list is left whole, and the next save asks for a place instead of failing there again.
    QFETCH(int, rows);
    Window w;
    const QByteArray old = listText(1, {"prj01=/old/one.vbp"});
    const QString file = w.fx.write("l.vbc", old);
    // The padding of 60 characters makes even three rows longer than the old file plus the ten
    // bytes allowed below, so the write cannot fit.
    for (int i = 0; i < rows; ++i)
        w.window.model()->sl_AdicionaItem(ProjectRow::forPath(
            "/a/long/path/" + QString(60, QChar('x')) + ".vbp", "nao_verificado", false, {}, {}));
    w.window.ini().ArquivoINI = file;
    {
        // The braces matter: the obstacle must be gone before the later saves, which are expected
        // to succeed.
        const FailingWrites full(file, old.size() + 10);
        w.window.sl_SalvaLista();
    }
    QCOMPARE(fileBytes(file), old);
    QCOMPARE(w.prompts.messages.size(), 1);
    QCOMPARE(w.prompts.messages[0].icon, Prompts::Icon::Error);
    QVERIFY(!w.prompts.messages[0].text.isEmpty());
    QCOMPARE(QDir(w.fx.root()).entryList(QDir::Files), QStringList{"l.vbc"}); // no leftovers

    // The failed save itself opened no dialog. The failure shows only in the next save, which asks
    // although a file name had been set.
    QCOMPARE(w.prompts.fileDialogs, 0);
    w.prompts.fileAnswers = {w.fx.path("elsewhere.vbc")};
    w.window.sl_SalvaLista();
    QCOMPARE(w.prompts.fileDialogs, 1);
    // Still the one message from before, so the second save went through without an error.
    QCOMPARE(w.prompts.messages.size(), 1);
    QCOMPARE(w.window.ini().ArquivoINI, w.fx.path("elsewhere.vbc"));
    QCOMPARE(fileBytes(w.fx.path("elsewhere.vbc")),
             ProjectListFile::listText(tags(*w.window.model())));

    // A folder in the way is reported too.
    w.window.ini().ArquivoINI = w.fx.mkdir("folder.vbc");
    // A folder stands where the file should go. The count rises from one to two because messages
    // are gathered over the whole test.
    w.window.sl_SalvaLista();
    QCOMPARE(w.prompts.messages.size(), 2);
}

#ifndef Q_OS_WIN
namespace {

// Gives the permission bits together with setuid, setgid and sticky, without the file type. A
// failed stat gives -1, which no real mode can equal.
int modeOf(const QString& path)
{
    // The word struct is needed here because stat also names a function. The empty braces set all
    // fields to zero.
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace
#endif

// Save as asks even when the list has a file, and the chosen name becomes the list's file from
// then on. A plain save comes first, to show that it does not ask and to give bytes to compare
// with.
void Tst_listcommands::saveAsAlwaysAsks()
{
    Window w;
    w.window.Load(QString());
    w.addRows(2);
    const QString first = w.fx.write("first.vbc", listText(1, {"prj01=/old/one.vbp"}));
    // The list's own permissions stay when it is saved over: others may not read it.
#ifndef Q_OS_WIN
    QCOMPARE(::chmod(QFile::encodeName(first).constData(), 0600), 0);
#endif
    w.window.ini().ArquivoINI = first;
    w.window.sl_SalvaLista();
    QCOMPARE(w.prompts.fileDialogs, 0);
#ifndef Q_OS_WIN
    QCOMPARE(modeOf(first), 0600);
#endif

    w.prompts.fileAnswers = {w.fx.path("second.vbc")};
    w.window.ui().mnSalvarComo->trigger();
    QCOMPARE(w.prompts.fileDialogs, 1);
    QCOMPARE(w.window.ini().ArquivoINI, w.fx.path("second.vbc"));
    QCOMPARE(w.window.windowTitle(), QString("VB Compilation Manager - second.vbc"));
    // The same two rows were saved to both files, so they must be equal byte for byte.
    QCOMPARE(fileBytes(w.fx.path("second.vbc")), fileBytes(first));
    QCOMPARE(w.window.ui().mnSalvarComo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));

    // Cancelled: nothing changes.
    w.window.ui().mnSalvarComo->trigger();
    // No answer is queued for this dialog, which makes it a cancelled one; the dialog still
    // counts.
    QCOMPARE(w.prompts.fileDialogs, 2);
    QCOMPARE(w.window.ini().ArquivoINI, w.fx.path("second.vbc"));

#ifndef Q_OS_WIN // permission bits: test_windows has the read-only file
    // A read-only list stays read-only: refused, or for root, who may write it, written in place
    // of the old one with the same permissions.
    const QByteArray old = listText(1, {"prj01=/old/one.vbp"});
    const QString locked = w.fx.write("locked.vbc", old);
    QCOMPARE(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
    w.prompts.fileAnswers = {locked};
    w.window.ui().mnSalvarComo->trigger();
    QCOMPARE(modeOf(locked), 0444);
    // Root may write a file whatever its permission bits say, so the expected content depends on
    // the user running the test. The mode checked above must hold for both.
    if (::geteuid() == 0) {
        QCOMPARE(fileBytes(locked), fileBytes(first));
    } else {
        // No earlier step in this test showed a message, so the one counted here is the refusal.
        QCOMPARE(w.prompts.messages.size(), 1);
        QCOMPARE(fileBytes(locked), old);
    }
#endif
}

// Opening a name that does not exist makes an empty list file there at once and drops the rows
// shown before, without any message. A missing list named at start is treated otherwise: no file
// is made until the first save.
void Tst_listcommands::openMissingFile()
{
    Window w;
    w.window.Load(QString());
    w.addRows(2);
    w.fx.log().append("old line");
    w.window.sl_AbreLista(w.fx.path("new.vbc"));
    // The title ends after the dash: no file name follows it in this case.
    QCOMPARE(w.window.windowTitle(), QString("VB Compilation Manager - "));
    QCOMPARE(fileBytes(w.fx.path("new.vbc")), QByteArray("[DadosProjetos]\r\nCount=0\r\n"));
    QCOMPARE(w.window.model()->count(), 0);
    // The log holding the old line is removed, not just emptied, and nothing is written to it
    // since there was no project to analyse.
    QVERIFY(!w.fx.log().exists());
    QVERIFY(w.prompts.messages.isEmpty());
    QVERIFY(w.prompts.results.isEmpty());
}

// Count decides how many rows there are. With Count=3, the absent prj02 still takes its place as a
// row with the path ERRO, so the later projects keep their positions, and prj04 is past the count
// and is not read.
void Tst_listcommands::openWithMissingKeys()
{
    Window w;
    writeProjects(w.fx);
    const QString file = w.fx.write(
        "l.vbc", listText(3, {"prj01=" + w.fx.path("Up/Up.vbp"),
                              "prj03=" + w.fx.path("Stale/Stale.vbp"), "prj04=/ignored.vbp"}));
    w.window.sl_AbreLista(file);
    const ProjectListModel& m = *w.window.model();
    QCOMPARE(tags(m), (QStringList{w.fx.path("Up/Up.vbp"), "ERRO", w.fx.path("Stale/Stale.vbp")}));
    QCOMPARE(m.row(1).statusKey, QString("nao_verificado"));
    QCOMPARE(m.row(1).name, QString());
    QCOMPARE(m.row(2).statusKey, QString("compilavel"));
    // The row after the gap is analysed as usual: a stale project comes out checked.
    QVERIFY(m.row(2).checked);
    // The window was never shown, so isVisible would be false whatever the command did.
    // isVisibleTo tells whether the list itself was left hidden.
    QVERIFY(w.window.ui().lstProjetos->isVisibleTo(&w.window));
    QCOMPARE(w.window.statusText(), QString());
}

// Only the current row is deleted, however many are selected. On an empty list, or with no current
// row, the command does nothing.
void Tst_listcommands::deleteRow()
{
    Window w;
    w.window.sl_ApagaProjeto(); // empty list
    w.addRows(4);
    w.window.sl_ApagaProjeto(); // no current row
    QCOMPARE(w.window.model()->count(), 4);
    // Rows 0, 1 and 3 are selected and row 1 is current, so only p1 may go.
    select(w.window, {0, 1, 3}, 1);
    w.window.sl_ApagaProjeto();
    QCOMPARE(tags(*w.window.model()),
             (QStringList{"/nowhere/p0.vbp", "/nowhere/p2.vbp", "/nowhere/p3.vbp"}));
}

// A move swaps the current row with its neighbour and takes everything in the row along, as well
// as the selection. Moves past either end change nothing.
void Tst_listcommands::moveRows()
{
    Window w;
    writeProjects(w.fx);
    // Up is listed twice on purpose: sl_AnalisaProjeto adds a path again without looking for it,
    // and the two copies must stay apart when rows move.
    for (const QString& path : {w.fx.path("Up/Up.vbp"), w.fx.path("Stale/Stale.vbp"),
                                QString("/nowhere/x.vbp"), w.fx.path("Up/Up.vbp")})
        w.window.sl_AnalisaProjeto(path);
    // Only the first Up is checked, which tells it from the second one in the snapshots.
    w.window.model()->setChecked(0, true);
    const ProjectListModel& m = *w.window.model();
    // Joins six values of each row into one text, so that a value left behind by a swap shows as a
    // difference.
    const auto snapshot = [&m] {
        QStringList rows;
        for (int i = 0; i < m.count(); ++i) {
            const ProjectRow& r = m.row(i);
            rows.append(
                QStringList{r.name, r.statusKey, r.path, r.checked ? "x" : "", r.type, r.error}
                    .join('|'));
        }
        return rows;
    };
    const QStringList before = snapshot();

    w.window.sl_SobeProjeto(); // no current row
    select(w.window, {1}, 1);
    // The order Up, Stale, x, Up becomes Up, x, Stale, Up. Stale stays current at row 2, so the
    // next command goes on moving the same project.
    w.window.sl_DesceProjeto();
    QStringList swapped = before;
    swapped.swapItemsAt(1, 2);
    QCOMPARE(snapshot(), swapped);
    QCOMPARE(w.window.ui().lstProjetos->currentIndex().row(), 2);
    QCOMPARE(selectedRows(w.window), QList<int>{2});

    // Up twice then down twice puts the project back with all it carries.
    w.window.sl_SobeProjeto();
    // Two moves bring Stale from row 2 to row 0; the next one finds no row above.
    w.window.sl_SobeProjeto();
    QCOMPARE(m.row(0).path, w.fx.path("Stale/Stale.vbp"));
    w.window.sl_SobeProjeto(); // the first row stays
    QCOMPARE(m.row(0).path, w.fx.path("Stale/Stale.vbp"));
    w.window.sl_DesceProjeto();
    w.window.sl_DesceProjeto();
    QCOMPARE(snapshot(), swapped);
    // The first of these two moves takes Stale from row 2 to row 3, the last one.
    w.window.sl_DesceProjeto();
    w.window.sl_DesceProjeto(); // the last row stays
    QCOMPARE(m.row(3).path, w.fx.path("Stale/Stale.vbp"));
}

// A chain listed backwards (App uses Mid, Mid uses Lib) with an independent project among it.
void Tst_listcommands::sortByBuildOrder()
{
    Window w;
    writeProjects(w.fx);
    // Writes a library project with at most one reference and returns its path. Calling it again
    // with the same name overwrites the file, which the cycle below relies on.
    const auto project = [&w](const QString& name, const QByteArray& reference) {
        return w.fx.write(
            name + "/" + name + ".vbp",
            "Type=OleDll\r\nExeName32=\"" + name.toUtf8() + ".dll\"\r\n" + reference + "\r\n", T);
    };
    // App names Mid by the path of its project file, relative to App's own folder.
    const QString app = project("App", "Reference=*\\A..\\Mid\\Mid.vbp");
    // Mid names Lib by its compiled file only, and in other letter case than Lib's ExeName32, so
    // both ways of referring to a project are tried.
    const QString mid =
        project("Mid", "Object={00000000-0000-0000-0000-000000000001}#1.0#0; LIB.DLL");
    const QString lib = project("Lib", "");
    const QString up = w.fx.path("Up/Up.vbp");
    for (const QString& path : {app, up, mid, lib})
        w.window.sl_AnalisaProjeto(path);
    ProjectListModel& m = *w.window.model();
    // The mark and the error are set by hand so that App carries values a new analysis would not
    // give. They survive only if the whole row is moved.
    m.setChecked(0, true);
    m.setErro(0, "App's own error");
    const auto rowText = [&m](int i) {
        const ProjectRow& r = m.row(i);
        return QStringList{r.name, r.statusKey, r.path, r.checked ? "x" : "", r.type, r.error}.join(
            '|');
    };
    const QStringList before{rowText(0), rowText(1), rowText(2), rowText(3)};
    select(w.window, {0}, 0);

    // The list is App, Up, Mid, Lib. Lib must come before Mid and Mid before App, while Up depends
    // on nothing and keeps its place ahead of them: rows 1, 3, 2, 0 of the old order.
    w.window.ui().mnOrdena->trigger();
    QCOMPARE((QStringList{rowText(0), rowText(1), rowText(2), rowText(3)}),
             (QStringList{before[1], before[3], before[2], before[0]}));
    // App was current and selected at row 0, and both follow it to row 3.
    QCOMPARE(w.window.ui().lstProjetos->currentIndex().row(), 3);
    QCOMPARE(selectedRows(w.window), QList<int>{3});
    QVERIFY(w.prompts.messages.isEmpty());
    // Sorting again changes nothing; saving writes the new order.
    w.window.ui().mnOrdena->trigger();
    QCOMPARE(tags(m), (QStringList{up, lib, mid, app}));
    w.prompts.fileAnswers = {w.fx.path("sorted.vbc")};
    w.window.sl_SalvaLista();
    QCOMPARE(fileBytes(w.fx.path("sorted.vbc")), ProjectListFile::listText({up, lib, mid, app}));

    // A cycle is told with its members, and the rows stay as they were.
    project("Lib", "Reference=*\\A..\\App\\App.vbp");
    // Lib now refers to App, which closes the circle App, Mid, Lib. No row was analysed again, so
    // the sort must read the references from the project files as they are now.
    w.window.ui().mnOrdena->trigger();
    QCOMPARE(tags(m), (QStringList{up, lib, mid, app}));
    QCOMPARE(w.prompts.messages.size(), 1);
    QCOMPARE(w.prompts.messages[0].icon, Prompts::Icon::Error);
    // The members are named with each project ahead of the one that uses it: Lib, Mid, App. Up is
    // no part of the circle.
    QVERIFY2(w.prompts.messages[0].text.contains(lib + ", " + mid + ", " + app),
             qPrintable(w.prompts.messages[0].text));
}

// Adding a single project counts as a short command: it does not clear the log, set up the
// progress bar or show the result window.
void Tst_listcommands::addOneProject()
{
    Window w;
    w.window.Load(QString());
    writeProjects(w.fx);
    w.window.sl_AnalisaProjeto(w.fx.path("Up/Up.vbp"));
    // A range of 7 is arbitrary; it only has to differ from what a long command would set.
    w.window.ui().pbCompilacao->setRange(0, 7);
    w.fx.log().append("from before");
    w.prompts.fileAnswers = {w.fx.path("Stale/Stale.vbp")};
    w.window.sl_AdicionaProjetos();
    QCOMPARE(tags(*w.window.model()),
             (QStringList{w.fx.path("Up/Up.vbp"), w.fx.path("Stale/Stale.vbp")}));
    QCOMPARE(w.window.ui().pbCompilacao->maximum(), 7);
    QCOMPARE(w.fx.log().lines(), QStringList{"from before"});
    QVERIFY(w.prompts.results.isEmpty());
}

// A group adds its projects in its order, except those the list holds already.
void Tst_listcommands::addGroup()
{
    Window w;
    w.window.Load(QString());
    writeProjects(w.fx);
    // The folder and file are written as Novo, while the group below spells them novo\NOVO, so the
    // file must be found whatever the letter case.
    w.fx.write("Novo/Novo.vbp", "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"Novo.exe\"\r\n", T);
    w.window.sl_AnalisaProjeto(w.fx.path("Up/Up.vbp"));
    // The StartupProject line counts as a project like the others and keeps its place in the
    // order. The last entry is Up in other letter case, which the list holds already.
    const QString group = w.fx.write("G/Group1.vbg", "VBGROUP 5.0\r\nProject=..\\novo\\NOVO.vbp\r\n"
                                                     "StartupProject=..\\Stale\\Stale.vbp\r\n"
                                                     "Project=..\\UP\\up.vbp\r\n");
    w.prompts.fileAnswers = {group};
    w.window.sl_AdicionaProjetos();
    // The added paths keep the spelling of the group file, with the .. parts resolved and the
    // platform's separators.
    QCOMPARE(
        tags(*w.window.model()),
        (QStringList{w.fx.path("Up/Up.vbp"), QDir::toNativeSeparators(w.fx.path("novo/NOVO.vbp")),
                     QDir::toNativeSeparators(w.fx.path("Stale/Stale.vbp"))}));
    // The project found in other letter case is a real row, not one for a missing file.
    QCOMPARE(w.window.model()->row(1).name, QString("Novo.vbp"));
    QCOMPARE(w.prompts.results.size(), 1); // Novo has no compiled file: the log tells it

    // Chosen again, and beside a project of the list: nothing is added twice.
    w.prompts.fileAnswers = {group + "|" + w.fx.path("Up/Up.vbp")};
    w.window.sl_AdicionaProjetos();
    QCOMPARE(w.window.model()->count(), 3);
    QCOMPARE(w.window.statusText(), QString("Skipped 4 project(s) already in the list"));

    // A file that is no group is told, and adds nothing.
    const QString notGroup = w.fx.write("G/notes.vbg", "Project=A.vbp\r\n");
    w.prompts.fileAnswers = {notGroup};
    w.window.sl_AdicionaProjetos();
    QCOMPARE(w.window.model()->count(), 3);
    QCOMPARE(w.prompts.messages.size(), 1);
    QVERIFY(w.prompts.messages[0].text.startsWith(notGroup + ": "));
}

// Several projects at once make a long command: it shows its progress in the status bar, starts a
// new log and opens the result window if the analysis wrote anything.
void Tst_listcommands::addSeveralProjects()
{
    Window w;
    w.window.Load(QString());
    writeProjects(w.fx);
    w.fx.write("Novo/Novo.vbp", "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"Novo.exe\"\r\n", T);
    w.fx.write("Novo/m.bas", "x", T);
    w.fx.log().append("from before");
    QString shownWhileAdding;
    // The shot runs when the command first lets events through, so it catches the status text in
    // the middle of the work. After the command that text is gone again.
    QTimer::singleShot(0, &w.window, [&] { shownWhileAdding = w.window.statusText(); });
    // One answer holds all files chosen in a dialog, separated by a bar. The empty second answer
    // cancels the next dialog.
    w.prompts.fileAnswers = {w.fx.path("Up/Up.vbp") + "|" + w.fx.path("Novo/Novo.vbp") + "|" +
                                 w.fx.path("Stale/Stale.vbp"),
                             QString()};
    w.window.sl_AdicionaProjetos();
    QCOMPARE(shownWhileAdding, QString("Analizando..."));
    QCOMPARE(w.window.model()->count(), 3);
    QCOMPARE(w.window.statusText(), QString());
    QCOMPARE(w.window.ui().pbCompilacao->value(), 0);
    // The old log went first; the result window shows only this command's lines.
    QCOMPARE(w.prompts.results,
             QStringList{"Arquivo " + QDir::toNativeSeparators(w.fx.path("Novo/Novo.exe")) +
                         " não existe.\r\n"});
    // The next dialog starts without a file name.
    w.window.sl_AdicionaProjetos();
    QCOMPARE(w.prompts.dialogStartNames.last(), QString());

    // Projects that write nothing: no result window.
    w.prompts.fileAnswers = {w.fx.path("Up/Up.vbp") + "|" + w.fx.path("Stale/Stale.vbp")};
    w.window.sl_AdicionaProjetos();
    QCOMPARE(w.prompts.results.size(), 1);
}

// Refresh analyses each listed path again and gives up what a build left in the row, both status
// and mark. A project whose file has gone keeps its row and its path.
void Tst_listcommands::refresh()
{
    Window w;
    writeProjects(w.fx);
    w.window.sl_AtualizaLista(); // an empty list stays empty
    QCOMPARE(w.window.model()->count(), 0);
    w.window.sl_AnalisaProjeto(w.fx.path("Up/Up.vbp"));
    w.window.sl_AnalisaProjeto(w.fx.path("Stale/Stale.vbp"));
    // As a build leaves them.
    w.window.model()->setStatusKey(0, "ok");
    w.window.model()->setStatusKey(1, "erro");
    w.window.model()->setChecked(0, true);
    // Up was ok and checked. With its file gone it must end unchecked, without a name and as
    // nao_verificado.
    QFile::remove(w.fx.path("Up/Up.vbp"));
    w.window.sl_AtualizaLista();
    const ProjectListModel& m = *w.window.model();
    QCOMPARE(tags(m), (QStringList{w.fx.path("Up/Up.vbp"), w.fx.path("Stale/Stale.vbp")}));
    QCOMPARE(m.row(0).statusKey, QString("nao_verificado"));
    QCOMPARE(m.row(0).name, QString());
    QVERIFY(!m.row(0).checked);
    // Stale had failed its build; its files still say it needs one, so it is compilavel and
    // checked again.
    QCOMPARE(m.row(1).statusKey, QString("compilavel"));
    QVERIFY(m.row(1).checked);
    QVERIFY(w.window.ui().lstProjetos->isVisibleTo(&w.window));
}

// A refresh looks at the disk again (what one refresh learnt is not kept for the next), and the
// status bar counts the rows it adds, as it counts rows a user adds one by one.
void Tst_listcommands::refreshSeesChangesAndCountsItsRows()
{
    Window w;
    writeProjects(w.fx);
    w.window.sl_AnalisaProjeto(w.fx.path("Up/Up.vbp"));
    w.window.sl_AnalisaProjeto(w.fx.path("Stale/Stale.vbp"));
    QCoreApplication::processEvents();
    QCOMPARE(w.window.batchStatusText(), QString("2 projects, 1 checked, 1 stale, 0 failed"));

    w.window.sl_AtualizaLista();
    QCoreApplication::processEvents();
    QCOMPARE(w.window.batchStatusText(), QString("2 projects, 1 checked, 1 stale, 0 failed"));

    w.fx.setTime("Up/m.bas", T + 30); // now newer than its compiled file
    w.window.sl_AtualizaLista();
    QCoreApplication::processEvents();
    QCOMPARE(w.window.model()->row(0).statusKey, QString("compilavel"));
    QCOMPARE(w.window.batchStatusText(), QString("2 projects, 2 checked, 2 stale, 0 failed"));

    w.fx.setTime("Up/m.bas", T);
    w.window.model()->setChecked(1, false);
    QCOMPARE(w.window.batchStatusText(), QString("2 projects, 1 checked, 2 stale, 0 failed"));
    w.window.sl_AtualizaLista();
    QCoreApplication::processEvents();
    QCOMPARE(w.window.model()->row(0).statusKey, QString("nao_prec_compilar"));
    QCOMPARE(w.window.batchStatusText(), QString("2 projects, 1 checked, 1 stale, 0 failed"));
}

void Tst_listcommands::refreshKeepsAProjectItCannotRead()
{
    // The middle project turns into a pipe: it used to end the refresh, and the rows after it
    // were gone from the list and from the next save.
    Window w;
    writeProjects(w.fx);
    w.fx.write("Third/Third.vbp", "Type=Exe\r\nExeName32=\"Third.exe\"\r\n", T);
    const QStringList paths = {w.fx.path("Up/Up.vbp"), w.fx.path("Stale/Stale.vbp"),
                               w.fx.path("Third/Third.vbp")};
    for (const QString& path : paths)
        w.window.sl_AnalisaProjeto(path);
    QVERIFY(QFile::remove(paths[1]));
    // Opening a pipe for reading waits until somebody writes to it, so the refresh must notice the
    // kind of file before it opens it.
    QVERIFY(makePipe(paths[1]));
    w.window.sl_AtualizaLista();
    const ProjectListModel& m = *w.window.model();
    QCOMPARE(tags(m), paths);
    QCOMPARE(m.row(1).statusKey, QString("nao_verificado"));
#ifndef Q_OS_WIN
    QCOMPARE(m.row(1).error, "not a file Arq: " + paths[1]); // a folder there says nothing
#endif
    QCOMPARE(m.row(2).name, QString("Third.vbp")); // analysed after it
    // Third has no compiled file, and analysis gives that the key nao_prec_compilar, not
    // compilavel.
    QCOMPARE(m.row(2).statusKey, QString("nao_prec_compilar"));
}

// The column kind tells the test how to make the file: file writes the bytes given, while fifo and
// zero make special files and leave the content unused.
void Tst_listcommands::openRefusesWhatIsNotAList_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("kind");
    QTest::newRow("a text file") << QByteArray("Notes\nabout the build\n") << "file";
    // The length 16 must be given because the bytes hold zeros; without it the array would end at
    // the first one.
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << "file";
    QTest::newRow("a project") << QByteArray(
                                      "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"A.exe\"\r\n")
                               << "file";
    // The section and a key are there, but it is the Count that makes a file a list.
    QTest::newRow("a list without its count")
        << QByteArray("[Projetos]\r\nprj01=/x.vbp\n") << "file";
    QTest::newRow("a pipe") << QByteArray() << "fifo";
    QTest::newRow("a link to an endless device") << QByteArray() << "zero";
}

void Tst_listcommands::openRefusesWhatIsNotAList()
{
    // Opening such a file used to append a list section to it and rewrite its line ends (or,
    // for a pipe, wait forever). It is refused, named, and left byte for byte as it was; the
    // list shown before stays, and no later save can write over the file.
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    Window w;
    w.window.Load(QString());
    w.addRows(2);
    QString file = w.fx.path("other.vbc");
    if (kind == QLatin1String("fifo"))
        QVERIFY(makePipe(file));
    else if (kind == QLatin1String("zero"))
        QVERIFY(makeEndlessLink(file));
    else
        w.fx.write("other.vbc", content);
    w.window.sl_AbreLista(file);
    QCOMPARE(w.prompts.messages.size(), 1);
    QCOMPARE(w.prompts.messages[0].icon, Prompts::Icon::Error);
    QVERIFY2(w.prompts.messages[0].text.startsWith("Could not open the list " + file + ": "),
             qPrintable(w.prompts.messages[0].text));
    QVERIFY(!w.prompts.messages[0].text.contains(file + ": " + file));
    if (kind == QLatin1String("file"))
        QCOMPARE(fileBytes(file), content);
    QCOMPARE(w.window.model()->count(), 2);
    // As before: a new list, its two rows still not saved.
    QCOMPARE(w.window.windowTitle(), QString("VB Compilation Manager *"));
    QVERIFY(w.window.ini().ArquivoINI.isEmpty());
}

void Tst_listcommands::openReadsAUtf16List()
{
    Window w;
    writeProjects(w.fx);
    const QString text = QString::fromUtf8(
        listText(2, {"prj01=" + w.fx.path("Up/Up.vbp"), "prj02=" + w.fx.path("Stale/Stale.vbp")}));
    // The mark FF FE announces UTF-16 with the low byte first. utf16() gives the machine's own
    // byte order, so mark and text agree on little-endian machines. Each unit takes two bytes,
    // hence size() * 2.
    const QByteArray bytes =
        "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const QString file = w.fx.write("unicode.vbc", bytes);
    w.window.sl_AbreLista(file);
    QCOMPARE(tags(*w.window.model()),
             (QStringList{w.fx.path("Up/Up.vbp"), w.fx.path("Stale/Stale.vbp")}));
    // Opening only reads: the file is not turned into another encoding.
    QCOMPARE(fileBytes(file), bytes);
    QVERIFY(w.prompts.messages.isEmpty());
}

void Tst_listcommands::longCommandsWaitForTheLog()
{
    // Another Mareldo holds the output log: a long command says so and does not start, and
    // starts once the log is free.
    Window w;
    writeProjects(w.fx);
    w.fx.write("Novo/Novo.vbp", "Type=Exe\r\nExeName32=\"Novo.exe\"\r\n", T);
    const QString file = w.fx.write("l.vbc", listText(1, {"prj01=" + w.fx.path("Up/Up.vbp")}));
    w.fx.log().append("the other run's report");
    {
        // Held until the closing brace; the same commands are then run again with the log free.
        OutputLogLock other(w.fx.log());
        QCOMPARE(other.tryLock(), OutputLogLock::Result::Held);
        w.window.sl_AbreLista(file);
        QCOMPARE(w.prompts.messages.size(), 1);
        QVERIFY(w.prompts.messages[0].text.contains(w.fx.log().path()));
        QCOMPARE(w.window.model()->count(), 0);
        // A long command otherwise starts by clearing the log. Here it must stop before that, or
        // the other run would lose its report.
        QCOMPARE(w.fx.log().lines(), QStringList{"the other run's report"});
        QCOMPARE(w.prompts.fileDialogs, 0);
        // Adding one project is no long command, but its analysis notes a missing compiled
        // file in the log all the same.
        w.prompts.fileAnswers = {w.fx.path("Novo/Novo.vbp")};
        w.window.sl_AdicionaProjetos();
        QCOMPARE(w.prompts.messages.size(), 2);
        // The command stops with the same message as the open did, and without adding the row, so
        // no project is listed whose analysis could not be noted.
        QCOMPARE(w.prompts.messages[1].text, w.prompts.messages[0].text);
        QCOMPARE(w.window.model()->count(), 0);
        QCOMPARE(w.fx.log().lines(), QStringList{"the other run's report"});
    }
    w.window.sl_AbreLista(file);
    QCOMPARE(w.window.model()->count(), 1);
    // Still two messages, both from the time the log was held.
    QCOMPARE(w.prompts.messages.size(), 2);
    w.prompts.fileAnswers = {w.fx.path("Novo/Novo.vbp")};
    w.window.sl_AdicionaProjetos();
    QCOMPARE(w.window.model()->count(), 2);
    QVERIFY(w.fx.log().lines().last().endsWith("Novo.exe não existe."));
}

// The folder is searched with its subfolders, and the projects found are added in the order of
// their paths, behind the rows already there. Files ending otherwise, such as .vbp.bak and .vbg,
// are passed over.
void Tst_listcommands::addFolder()
{
    Window w;
    w.window.Load(QString());
    w.addRows(1);
    writeProjects(w.fx);
    w.fx.write("Novo/Novo.vbp", "Type=Exe\r\nExeName32=\"Novo.exe\"\r\n", T);
    w.fx.write("Novo/Novo.vbp.bak", "x");
    w.fx.write("Grupo.vbg", "x");
    w.fx.log().append("from before");
    w.prompts.fileAnswers = {w.fx.root()};
    w.window.sl_AdicionaVBPsPasta();
    QCOMPARE(tags(*w.window.model()),
             (QStringList{"/nowhere/p0.vbp", w.fx.path("Novo/Novo.vbp"),
                          w.fx.path("Stale/Stale.vbp"), w.fx.path("Up/Up.vbp")}));
    // The range is the number of projects found, three, and does not count the row listed before.
    QCOMPARE(w.window.ui().pbCompilacao->maximum(), 3);
    QCOMPARE(w.window.ui().pbCompilacao->value(), 0);
    QCOMPARE(w.window.statusText(), QString());
    QCOMPARE(w.prompts.results,
             QStringList{"Arquivo " + QDir::toNativeSeparators(w.fx.path("Novo/Novo.exe")) +
                         " não existe.\r\n"});
    // The same folder again adds none of them again, and says so.
    w.prompts.fileAnswers = {w.fx.root()};
    w.window.sl_AdicionaVBPsPasta();
    QCOMPARE(w.window.model()->count(), 4);
    QCOMPARE(w.window.statusText(), QString("Skipped 3 project(s) already in the list"));
}

// The log is cleared only after a folder has been chosen, so cancelling keeps the earlier lines.
void Tst_listcommands::addFolderCancelled()
{
    Window w;
    w.fx.log().append("from before");
    w.window.sl_AdicionaVBPsPasta();
    QCOMPARE(w.fx.log().lines(), QStringList{"from before"});
    QCOMPARE(w.window.model()->count(), 0);
}

void Tst_listcommands::commandsRefusedWhileOpening()
{
    // While an open runs, commands that would change the rows or the list file do nothing.
    Window w;
    w.window.Load(QString());
    QStringList keys;
    for (int i = 1; i <= 30; ++i)
        keys.append(QStringLiteral("prj%1=/nowhere/%2.vbp").arg(i, 2, 10, QChar('0')).arg(i));
    const QString file = w.fx.write("l.vbc", listText(30, keys));
    const QByteArray before = fileBytes(file);
    int fired = 0;
    QTimer poke;
    // The timer fires whenever the open lets events through, so these commands come in between two
    // of its steps, as clicks of the user would.
    QObject::connect(&poke, &QTimer::timeout, &w.window, [&] {
        ++fired;
        // Without a current row, delete and move would do nothing anyway and would prove nothing
        // here.
        select(w.window, {0}, 0);
        w.window.sl_NovaLista();
        w.window.sl_ApagaProjeto();
        w.window.sl_DesceProjeto();
        w.window.sl_SalvaLista();
        w.window.sl_AtualizaLista();
        w.window.sl_AbreLista(w.fx.path("other.vbc"));
        w.window.sl_AdicionaVBPsPasta();
    });
    poke.start(0);
    w.window.sl_AbreLista(file);
    // Stopped before the checks, since the commands would work again now that the open is over.
    poke.stop();
    // Guards the test itself: had the timer never fired, all the checks below would pass for
    // nothing.
    QVERIFY(fired > 0);
    QCOMPARE(w.window.model()->count(), 30);
    QCOMPARE(w.window.model()->row(29).path, QString("/nowhere/30.vbp"));
    QCOMPARE(fileBytes(file), before);
    QVERIFY(!QFile::exists(w.fx.path("other.vbc")));
    // No dialog was asked for, so the save and the folder command stopped before their first
    // question.
    QCOMPARE(w.prompts.fileDialogs, 0);
}

// Closing the window while a list is being opened ends the open early and quietly.
void Tst_listcommands::closingDuringAnOpen()
{
    auto w = std::make_unique<Window>();
    w->window.Load(QString());
    w->window.show();
    QStringList keys;
    for (int i = 1; i <= 50; ++i)
        keys.append(QStringLiteral("prj%1=/nowhere/%2.vbp").arg(i, 2, 10, QChar('0')).arg(i));
    const QString file = w->fx.write("l.vbc", listText(50, keys));
    // The close arrives in the middle of the open, so sl_AbreLista must still return in order with
    // its window closed.
    QTimer::singleShot(0, &w->window, [&] { w->window.close(); });
    w->window.sl_AbreLista(file);
    QVERIFY(w->window.model()->count() < 50); // ended at its next step
    // The position is stored on closing, so this shows that the close was carried out and not put
    // off or refused.
    QVERIFY(w->settings.contains("Posicao/Left"));
    QVERIFY(w->prompts.messages.isEmpty());
}

// Each row names the menu item by its object name and gives the marks expected for the four
// projects.
void Tst_listcommands::checkMarksFromTheContextMenu_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<bool>>("checked"); // Up, Stale, Never built, Gone
    QTest::newRow("check all") << "mnpMarcaTodos" << QList<bool>{true, true, true, true};
    QTest::newRow("uncheck all") << "mnpDesmarcaTodos" << QList<bool>{false, false, false, false};
    // To be rebuilt, or no compiled file; a project that is not there is not built either way.
    QTest::newRow("check stale") << "mnpMarcaDesatualizados"
                                 << QList<bool>{false, true, true, false};
}

// The item chosen with the mouse in the menu the right button opens.
void Tst_listcommands::checkMarksFromTheContextMenu()
{
    QFETCH(QString, item);
    QFETCH(QList<bool>, checked);
    Window w;
    w.window.Load(QString());
    writeProjects(w.fx);
    w.fx.write("Never/Never.vbp", "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"Never.exe\"\r\n", T);
    w.fx.write("Never/m.bas", "x", T);
    for (const QString& path : {w.fx.path("Up/Up.vbp"), w.fx.path("Stale/Stale.vbp"),
                                w.fx.path("Never/Never.vbp"), w.fx.path("Gone/Gone.vbp")})
        w.window.sl_AnalisaProjeto(path);
    ProjectListModel& m = *w.window.model();
    // Marks the analysis did not give, so that each item has something to change.
    m.setChecked(0, true);
    // Never built starts with the opposite of what is expected, so the item has to change it in
    // each case. Stale keeps the mark its analysis gave.
    m.setChecked(2, !checked[2]);
    m.setChecked(3, true);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // The menu opens on the release of the button, so no press is sent. It goes to the viewport,
    // the part of a tree view that receives mouse events over the rows.
    QTest::mouseRelease(w.window.ui().lstProjetos->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    QMenu* menu = w.window.ui().mnpOp;
    QTRY_VERIFY(menu->isVisible());
    QAction* action = menu->findChild<QAction*>(item);
    // The action must be an entry of this menu itself; one that findChild found in a submenu would
    // have no place to click here.
    QVERIFY(action && menu->actions().contains(action));
    // A click at the entry's centre goes the user's way through the menu, which trigger() would
    // bypass.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(!menu->isVisible());
    QList<bool> marks;
    for (int i = 0; i < m.count(); ++i)
        marks.append(m.row(i).checked);
    QCOMPARE(marks, checked);
}

// The list holds a Windows path and Up before each row is tried. Paths count as the same in spite
// of letter case, kind of separator or a detour through .. folders.
void Tst_listcommands::addSkipsProjectsAlreadyListed_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("chosen"); // %: the fixture's folder; | between several files
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("status");

    QTest::newRow("the same path")
        << false << "%/Up/Up.vbp" << QStringList{} << "Skipped 1 project(s) already in the list";
    QTest::newRow("other letter case and separators")
        << false << R"(%\UP\up.VBP)" << QStringList{} << "Skipped 1 project(s) already in the list";
    QTest::newRow("through a dot folder") << false << "%/Stale/../Up/Up.vbp" << QStringList{}
                                          << "Skipped 1 project(s) already in the list";
    // A listed project among several does not stop the others: Stale is still added, and only one
    // is counted as skipped.
    QTest::newRow("several, one listed")
        << false << "%/up/UP.vbp|%/Stale/Stale.vbp" << QStringList{"%/Stale/Stale.vbp"}
        << "Skipped 1 project(s) already in the list";
    // There need be no such file: the project is known by its path text alone and is skipped
    // before any analysis could miss it.
    QTest::newRow("a drive letter, spelt otherwise")
        << false << "c:/fontes/CADASTRO/cadastro.vbp" << QStringList{}
        << "Skipped 1 project(s) already in the list";
    QTest::newRow("a new one") << false << "%/Stale/Stale.vbp" << QStringList{"%/Stale/Stale.vbp"}
                               << "";
    // The folder holds Up and Stale, so one is skipped and one added.
    QTest::newRow("a folder") << true << "%" << QStringList{"%/Stale/Stale.vbp"}
                              << "Skipped 1 project(s) already in the list";
}

void Tst_listcommands::addSkipsProjectsAlreadyListed()
{
    QFETCH(bool, folder);
    QFETCH(QString, chosen);
    QFETCH(QStringList, added);
    QFETCH(QString, status);
    Window w;
    w.window.Load(QString());
    writeProjects(w.fx);
    const QString listed = R"(C:\Fontes\Cadastro\Cadastro.vbp)";
    // Put into the model directly because this project is not on disk.
    w.window.model()->sl_AdicionaItem(ProjectRow::forPath(listed, "nao_verificado"));
    w.window.sl_AnalisaProjeto(w.fx.path("Up/Up.vbp"));
    const QString root = w.fx.root();
    w.prompts.fileAnswers = {chosen.replace("%", root)};
    folder ? w.window.sl_AdicionaVBPsPasta() : w.window.sl_AdicionaProjetos();
    QStringList expected{listed, w.fx.path("Up/Up.vbp")};
    // replace() changes the string it is called on, so each path is copied first; added is const.
    for (const QString& path : added)
        expected.append(QString(path).replace("%", root));
    QCOMPARE(tags(*w.window.model()), expected);
    QCOMPARE(w.window.statusText(), status);
    QVERIFY(w.prompts.messages.isEmpty());
}

// In both languages the message says which action failed and on which file. Where the expected
// text ends in a colon and a space, the reason behind it is left open.
void Tst_listcommands::failuresNameTheFileAndTheAction_data()
{
    QTest::addColumn<QLocale>("language");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message"); // %: the file concerned

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
    QTest::newRow("save, English") << english << "save"
                                   << "Could not save the list to %: ";
    QTest::newRow("save, Portuguese") << portuguese << "save"
                                      << "Não foi possível salvar a lista em %: ";
    QTest::newRow("open, English")
        << english << "open"
        << "Could not open the list %: not a project list (no Count in [DadosProjetos])";
    QTest::newRow("open, Portuguese") << portuguese << "open"
                                      << "Não foi possível abrir a lista %: ";
}

void Tst_listcommands::failuresNameTheFileAndTheAction()
{
    QFETCH(QLocale, language);
    QFETCH(QString, action);
    QFETCH(QString, message);
    QLocale::setDefault(language);
    // The default locale belongs to the whole process. The guard sets it back to English even when
    // a failed check leaves the test early, so the tests after this one still find English texts.
    const auto english =
        qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
    Window w;
    w.window.Load(QString());
    w.addRows(1);
    QString file;
    if (action == "save") {
        // A folder of that name makes the save fail for any user, root included, which permission
        // bits would not.
        file = w.fx.mkdir("folder.vbc"); // a folder in the way
        w.window.ini().ArquivoINI = file;
        w.window.sl_SalvaLista();
    } else {
        file = w.fx.write("notes.vbc", "Notes\n");
        w.window.sl_AbreLista(file);
    }
    QCOMPARE(w.prompts.messages.size(), 1);
    QCOMPARE(w.prompts.messages[0].icon, Prompts::Icon::Error);
    const QString text = w.prompts.messages[0].text;
    QVERIFY2(text.startsWith(message.replace("%", file)), qPrintable(text));
    // The reason follows.
    if (message.endsWith(": "))
        QVERIFY2(text.size() > message.size(), qPrintable(text));
}

void Tst_listcommands::startWithAListThatIsNotThere_data()
{
    QTest::addColumn<QString>("commandLine"); // %: the fixture's folder
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "%/novo.vbc"
                           << "novo.vbc";
    // The quotes hold a name with a space together and are no part of it: the file is minha
    // lista.vbc.
    QTest::newRow("quoted, with a space") << "\"%/minha lista.vbc\""
                                          << "minha lista.vbc";
}

void Tst_listcommands::startWithAListThatIsNotThere()
{
    // The name given at start is a new empty list: told in the status bar, named in the title,
    // written at the first save without asking, and no file is made before then.
    QFETCH(QString, commandLine);
    QFETCH(QString, file);
    Window w;
    w.window.Load(commandLine.replace("%", w.fx.root()));
    QCOMPARE(w.window.windowTitle(), "VB Compilation Manager - " + file);
    QCOMPARE(w.window.statusText(), "New list " + file);
    QCOMPARE(w.window.model()->count(), 0);
    // Nothing is on disk after the start, so a mistyped name leaves no stray file behind.
    QVERIFY(!QFileInfo::exists(w.fx.path(file)));
    QVERIFY(w.prompts.messages.isEmpty());
    QCOMPARE(w.prompts.fileDialogs, 0);
    w.addRows(1);
    w.window.sl_SalvaLista();
    // The name from the start already counts as the list's file, so the first save asks nothing.
    QCOMPARE(w.prompts.fileDialogs, 0);
    QCOMPARE(fileBytes(w.fx.path(file)), listText(1, {"prj01=/nowhere/p0.vbp"}));
    QCOMPARE(w.window.windowTitle(), "VB Compilation Manager - " + file);
}

void Tst_listcommands::openFindsProjectsBesideTheList()
{
    Window w;
    const QString list = writeListBesideItsProjects(w.fx);
    const CurrentFolder here(w.fx.path("here"));
    w.window.sl_AbreLista(list);
    const ProjectListModel& m = *w.window.model();
    const QString beside = w.fx.path("lists/Beside/Beside.vbp");
    QCOMPARE(tags(m), (QStringList{beside, "Both\\Both.vbp", "Gone\\Gone.vbp"}));
    QCOMPARE(m.row(0).statusKey, QString("nao_prec_compilar"));
    QCOMPARE(m.row(1).statusKey, QString("compilavel")); // the current folder's, first
    QCOMPARE(m.row(2).statusKey, QString("nao_verificado"));
    const QString text = QString::fromUtf8(fileBytes(w.fx.log().path()));
    QVERIFY2(text.contains("Found beside the list: " + beside), qPrintable(text));
    QCOMPARE(text.count("Found beside the list"), 1);

    // The list file keeps its paths as they were, after a refresh and a save too: nothing is
    // unsaved, and a save writes the relative path back.
    const QByteArray before = fileBytes(list);
    QVERIFY(!w.window.windowTitle().endsWith(" *"));
    w.window.sl_AtualizaLista();
    QCOMPARE(tags(m).first(), beside);
    QVERIFY(!w.window.windowTitle().endsWith(" *"));
    w.window.sl_SalvaLista();
    QCOMPARE(fileBytes(list), before);
}

// The log pane reads the log whenever the event loop runs during an opening or a refresh: the
// lines of every project analysed by then are on disk.
void Tst_listcommands::logIsOnDiskWhileTheListIsRead()
{
    Window w;
    constexpr int kProjects = 400;
    QStringList paths;
    for (int i = 0; i < kProjects; ++i) {
        const QString name = QStringLiteral("p%1").arg(i);
        w.fx.write(name + "/m.bas", "x\r\n", T + 20);
        // No compiled file's name: two lines each, the first compilation's and the missing file's.
        paths.append(w.fx.write(name + "/" + name + ".vbp", "Type=Exe\r\nModule=m; m.bas\r\n", T));
    }
    const QString list = w.fx.write("l.vbc", ProjectListFile::listText(paths));
    const ProjectListModel& m = *w.window.model();
    int turnsMidway = 0;
    qsizetype before = 0; // the lines of earlier commands
    QTimer everyTurn;
    everyTurn.setInterval(0);
    QObject::connect(&everyTurn, &QTimer::timeout, [&] {
        if (m.count() == 0 || m.count() == kProjects)
            return;
        ++turnsMidway;
        const qsizetype onDisk = fileBytes(w.fx.log().path()).count('\n') - before;
        QVERIFY2(onDisk >= 2 * m.count(),
                 qPrintable(QStringLiteral("%1 lines for %2 rows").arg(onDisk).arg(m.count())));
    });
    everyTurn.start();

    w.window.sl_AbreLista(list);
    QCOMPARE(m.count(), kProjects);
    QCOMPARE(fileBytes(w.fx.log().path()).count('\n'), 2 * kProjects);
    const int whileOpening = turnsMidway;
    QVERIFY(whileOpening > 0);

    before = 2 * kProjects; // a refresh keeps the log
    w.window.sl_AtualizaLista();
    QVERIFY(turnsMidway > whileOpening);
    QCOMPARE(fileBytes(w.fx.log().path()).count('\n'), 4 * kProjects);
}

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc code has
// to be included below, after the class.
QTEST_MAIN(Tst_listcommands)
#include "tst_listcommands.moc"
