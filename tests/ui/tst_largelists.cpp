// Large lists in the window: the filter box, the recent lists, files dropped on the window, the
// columns' widths kept between runs and builds with several compilers at once.
#include "builder/ResultLog.h"
#include "EnvironmentGuard.h"
#include "ListText.h"
#include "RunningCompilers.h"
#include "ui/CompilerCountSetting.h"
#include "ui/frmConfig.h"
#include "ui/RecentListsSetting.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

struct ListsWindow : StandinWindow
{
    ListsWindow() : StandinWindow(60s) {}

    // The rows the filter leaves visible, as one string that is easy to compare: with rows 0 and 2
    // visible it is "0 2", and with none it is empty.
    QString shown() const
    {
        QStringList rows;
        for (int row : window.visibleRows())
            rows.append(QString::number(row));
        return rows.join(' ');
    }

    QStringList keys() const
    {
        QStringList k;
        for (int i = 0; i < window.model()->count(); ++i)
            k.append(window.model()->row(i).statusKey);
        return k;
    }

    // As the Configuration window leaves it, then applied as its OK applies it.
    void useCompilers(int count)
    {
        // The count has to be in the settings before showConfiguration runs, since that call is
        // what makes the window take it up. A test therefore calls this before it starts a batch.
        settings.setValue("Build/Compilers", QString::number(count));
        const EnvironmentGuard compiler("MARELDO_VB6"); // the stand-in stays the compiler
        compiler.set(VB6_STANDIN);
        window.showConfiguration();
    }

    // A stale library project NAME/NAME.vbp, its source the lines given, referencing these.
    QString linked(const QString& name, const QByteArray& source,
                   const QStringList& references = {})
    {
        // The source is dated T + 20 and the library T + 10, so the source is newer than what was
        // compiled from it and the project counts as stale. All three files must be on disk before
        // sl_AnalisaProjeto reads them and adds the row.
        fx.write(name + "/m.bas", source, T + 20);
        fx.write(name + "/" + name + ".dll", "MZ", T + 10);
        QStringList lines{"Type=OleDll", "Module=M; m.bas", "ExeName32=\"" + name + ".dll\""};
        lines += references;
        // The references become further lines of the project file. "Reference=*\A..\Lib\Lib.vbp"
        // in App/App.vbp leads out of App to its sibling Lib, which is why each project gets a
        // folder of its own name.
        const QString vbp =
            fx.write(name + "/" + name + ".vbp", lines.join("\r\n").toUtf8() + "\r\n", T);
        window.sl_AnalisaProjeto(vbp);
        return vbp;
    }

    // Every status a row takes from now on, as "row:key", in the order they come.
    QStringList* recordStatuses()
    {
        // The caller owns this list, but the connection goes on writing to it as long as the
        // window lives. It must not be freed while rows can still change.
        auto* seen = new QStringList;
        ProjectListModel* rows = window.model();
        QObject::connect(rows, &QAbstractItemModel::dataChanged, &window,
                         [rows, seen](const QModelIndex& from) {
                             const QString entry = QString::number(from.row()) + ":" +
                                                   rows->row(from.row()).statusKey;
                             // One status can be signalled several times in a row, since
                             // dataChanged also tells of other changes to a row. Only a repeat of
                             // the last entry is dropped: "1:ok", "1:ok" becomes one entry, while
                             // a status that returns after another entry is recorded again.
                             if (seen->isEmpty() || seen->last() != entry)
                                 seen->append(entry);
                         });
        return seen;
    }

    // The captions of the recent lists' menu as it opens.
    QStringList recentMenu() const
    {
        QMenu* menu = window.ui().recentMenu;
        // The menu is filled when it is about to open, so the signal is sent by hand; without it
        // the actions read below could be those of an earlier state.
        Q_EMIT menu->aboutToShow();
        QStringList captions;
        for (const QAction* item : menu->actions())
            captions.append(item->text());
        return captions;
    }

    // The place counts from 0, so recentItem(2) is the entry captioned "&3". Past the last entry
    // value() gives null, so a caller must know that the entry exists before it triggers it.
    QAction* recentItem(int place) const
    {
        Q_EMIT window.ui().recentMenu->aboutToShow();
        return window.ui().recentMenu->actions().value(place);
    }

    // Every command a batch locks is enabled again.
    bool commandsEnabled() const
    {
        // Two of the locked commands stand for the rest. mnParar works the other way round: it
        // ends a running batch, so it must be disabled once there is none.
        return window.ui().mncomptudo->isEnabled() && window.ui().mnabrir->isEnabled() &&
               !window.ui().mnParar->isEnabled();
    }

    // The files dropped on the window as a file manager drops them; whether the drop was taken.
    bool drop(const QStringList& files)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls.append(QUrl::fromLocalFile(file));
        data.setUrls(urls);
        // The enter event has to come first: QApplication passes a drop on to the widget that
        // accepted the drag's entry. If the window refuses the entry, the drop reaches nobody and
        // stays unaccepted, which is what the caller then gets as false. Both events only point to
        // the data, which must outlive them.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &dropped);
        return dropped.isAccepted();
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the test of the same name. Each test builds its own window, so none relies
// on rows left by another.
class Tst_largelists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareWindowTests(); }

    void filterHidesRowsThatDoNotMatch_data();
    void filterHidesRowsThatDoNotMatch();
    void filterFollowsRowsAddedAndClearingShowsAll();
    void batchAndSaveActOnEveryRowWhateverTheFilter();
    void filterBoxSitsAboveTheListAsWideAsIt();

    void recentListsNewestFirst();
    void recentListsKeepFive();
    void missingRecentListIsDroppedWithAMessage();
    void recentListAsksAboutUnsavedChangesFirst();

    void drops_data();
    void drops();
    void dropOfAListAsksAboutUnsavedChanges();
    void dropsAreRefusedDuringABatch();

    void severalCompilersBuildAtOnce_data();
    void severalCompilersBuildAtOnce();
    void severalCompilersKeepTheDependencyOrder();
    void aFailedLibraryIsNotBuiltAgainst();
    void stopEndsEveryRunningCompiler();
    void severalCompilersThatCannotStartFailEveryRow();
    void compilerCountIsKeptWithinItsRange();

    void columnWidthsAreKeptBetweenRuns();
    void columnWidthsThatMakeNoSenseAreIgnored();
};

// The expected rows refer to the four projects the test adds: Alfa 0, Beta 1, Gama 2 and Delta 3.
// Each filter is aimed at one of the texts searched: name, path, status key or error.
void Tst_largelists::filterHidesRowsThatDoNotMatch_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("visible");
    QTest::newRow("empty: every row") << ""
                                      << "0 1 2 3";
    QTest::newRow("blanks alone: every row") << "   "
                                             << "0 1 2 3";
    QTest::newRow("name, any case") << "ALFA"
                                    << "0";
    QTest::newRow("name with blanks around") << "  beta "
                                             << "1";
    QTest::newRow("path") << "/src/shared"
                          << "1 2";
    // Beta's key, nao_prec_compilar, shares only the beginning of this word, so the row stays
    // hidden: the whole filter text has to occur.
    QTest::newRow("status key") << "compilavel"
                                << "0 3";
    QTest::newRow("error text") << "not found"
                                << "2";
    QTest::newRow("nothing matches") << "zzz"
                                     << "";
}

void Tst_largelists::filterHidesRowsThatDoNotMatch()
{
    QFETCH(QString, filter);
    QFETCH(QString, visible);
    Window w;
    ProjectListModel& rows = *w.window.model();
    // The rows go straight into the model, so no project file has to exist and each text the
    // filter searches is known exactly.
    rows.sl_AdicionaItem(
        {.name = "Alfa.vbp", .statusKey = "compilavel", .path = "/src/a/Alfa.vbp"});
    rows.sl_AdicionaItem(
        {.name = "Beta.vbp", .statusKey = "nao_prec_compilar", .path = "/src/shared/Beta.vbp"});
    rows.sl_AdicionaItem({.name = "Gama.vbp",
                          .statusKey = "nao_verificado",
                          .path = "/src/shared/Gama.vbp",
                          .error = "File not found"});
    rows.sl_AdicionaItem(
        {.name = "Delta.vbp", .statusKey = "compilavel", .path = "/src/d/Delta.vbp"});
    w.window.ui().filterBox->setText(filter);
    QStringList shown;
    for (int row = 0; row < rows.count(); ++row) {
        // This asks the view itself, not the window's own visibleRows(), so it checks what the
        // user would see. The empty braces are the root index, as the list has no nested rows.
        if (!w.window.ui().lstProjetos->isRowHidden(row, {}))
            shown.append(QString::number(row));
    }
    QCOMPARE(shown.join(' '), visible);
    QCOMPARE(rows.count(), 4); // hidden, never removed
}

void Tst_largelists::filterFollowsRowsAddedAndClearingShowsAll()
{
    // Alfa, Beta and AlfaDois become rows 0, 1 and 2. Two of them arrive after the filter was
    // typed, so it has to be applied to new rows as well as when its text changes.
    ListsWindow w;
    w.project("Alfa");
    w.window.ui().filterBox->setText("Alfa");
    w.project("Beta"); // added while the filter hides what does not match
    w.project("AlfaDois");
    QCOMPARE(w.shown(), QString("0 2"));
    // A row whose status changes is matched again.
    w.window.ui().filterBox->setText("ok");
    QCOMPARE(w.shown(), QString());
    w.window.model()->setStatusKey(1, "ok");
    QCOMPARE(w.shown(), QString("1"));
    w.window.ui().filterBox->clear();
    QCOMPARE(w.shown(), QString("0 1 2"));
}

void Tst_largelists::batchAndSaveActOnEveryRowWhateverTheFilter()
{
    ListsWindow w;
    const QString alfa = w.project("Alfa");
    const QString beta = w.project("Beta");
    w.window.checkAll(true);
    // Beta is hidden from here to the end, yet both builds and the saved list must still include
    // it. A hidden row that was skipped would show as a status other than ok, or as Count=1 in the
    // file.
    w.window.ui().filterBox->setText("Alfa");
    QCOMPARE(w.shown(), QString("0"));
    w.window.sl_CompilaTudo();
    QCOMPARE(w.keys(), (QStringList{"ok", "ok"}));
    w.window.checkAll(true);
    w.window.sl_SelecionaTudo();
    w.window.sl_CompilaSelecionados();
    QCOMPARE(w.keys(), (QStringList{"ok", "ok"}));
    const QString list = w.fx.path("both.vbc");
    // The list has no file name yet, so saving asks for one and takes this answer. The keys in the
    // file count from 1 with two digits, so row 0 is written as prj01.
    w.prompts.fileAnswers = {list};
    w.window.sl_SalvaLista();
    QFile saved(list);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    QVERIFY(text.contains("Count=2"));
    QVERIFY(text.contains("prj01=" + alfa));
    QVERIFY(text.contains("prj02=" + beta));
}

void Tst_largelists::filterBoxSitsAboveTheListAsWideAsIt()
{
    Window w;
    w.window.Load(QString());
    const QWidget* box = w.window.ui().filterBox;
    const QWidget* list = w.window.ui().lstProjetos;
    for (const QSize size : {QSize(700, 500), QSize(1100, 800)}) {
        w.window.resize(size);
        // The layout follows a resize only once its events are handled; read before that, the
        // positions could be those of the previous size.
        QCoreApplication::processEvents();
        QCOMPARE(box->x(), list->x());
        QCOMPARE(box->width(), list->width());
        // bottom() is the last pixel inside the box, so a list that starts right under it passes:
        // a box with its bottom at 19 and a list at 20. The comparison holds because x() and y()
        // of both are measured in the same parent.
        QVERIFY(box->geometry().bottom() < list->y());
    }
    // The "Loading..." label stays hidden under the list, never between it and the box.
    QVERIFY(w.window.ui().Label->y() > list->y());
}

void Tst_largelists::recentListsNewestFirst()
{
    ListsWindow w;
    // With no recent list the menu still has one entry, which is disabled, so the size alone would
    // not tell an empty history from a single list.
    QVERIFY(w.recentMenu().size() == 1 && !w.window.ui().recentMenu->actions()[0]->isEnabled());
    // writeProject only puts the files on disk, while project also adds the row. The window
    // therefore has no unsaved change when the lists are opened.
    const QString vbp = w.writeProject("Alfa", "x\r\n", T + 10);
    const QString a = w.fx.write("a.vbc", listFile(1, {vbp}));
    const QString b = w.fx.write("b.vbc", listFile(1, {vbp}));
    w.window.sl_AbreLista(a);
    w.window.sl_AbreLista(b);
    const QString c = w.fx.path("c.vbc");
    w.prompts.fileAnswers = {c};
    // Saving under a new name counts as using that list: after a and b were opened, c goes to the
    // front and the order becomes c, b, a. Triggering place 2 then moves a to the front and gives
    // a, c, b.
    w.window.saveListAs();
    QCOMPARE(w.recentMenu(), (QStringList{"&1 " + c, "&2 " + b, "&3 " + a}));
    // Opened again, a list comes first and is kept once.
    w.recentItem(2)->trigger();
    QCOMPARE(w.window.ini().ArquivoINI, a);
    QCOMPARE(w.recentMenu(), (QStringList{"&1 " + a, "&2 " + c, "&3 " + b}));
}

void Tst_largelists::recentListsKeepFive()
{
    ListsWindow w;
    const QString vbp = w.writeProject("Alfa", "x\r\n", T + 10);
    QStringList opened;
    for (int i = 1; i <= 7; ++i) {
        // Each path is put at the front, so this list is in the order the menu should have. After
        // seven lists it runs from l7 to l1, and its first five, l7 to l3, are those to be kept;
        // l2 and l1 have dropped out.
        opened.prepend(w.fx.write(QString("l%1.vbc").arg(i), listFile(1, {vbp})));
        w.window.sl_AbreLista(opened.front());
    }
    QCOMPARE(RecentListsSetting(w.settings).paths(), opened.mid(0, 5));
    QCOMPARE(w.recentMenu().size(), 5);
    // What another run left is read back.
    frmMareldo next(&w.settings);
    QCOMPARE(RecentListsSetting(w.settings).paths().front(), opened.front());
}

void Tst_largelists::missingRecentListIsDroppedWithAMessage()
{
    ListsWindow w;
    const QString vbp = w.writeProject("Alfa", "x\r\n", T + 10);
    const QString kept = w.fx.write("kept.vbc", listFile(1, {vbp}));
    const QString gone = w.fx.write("gone.vbc", listFile(1, {vbp}));
    w.window.sl_AbreLista(kept);
    w.window.sl_AbreLista(gone);
    QVERIFY(QFile::remove(gone));
    // Earlier messages are cleared so that the count below covers only the click on the missing
    // list.
    w.prompts.messages.clear();
    // The list opened last is at place 0, and that is the removed one. The entry has to look for
    // the file before it opens it, because sl_AbreLista given a missing path writes a new empty
    // list there instead of failing.
    w.recentItem(0)->trigger();
    QCOMPARE(w.prompts.messages.size(), 1);
    QVERIFY(w.prompts.messages[0].text.contains(gone));
    QCOMPARE(RecentListsSetting(w.settings).paths(), QStringList{kept});
    // The list that was open stays as it was.
    QCOMPARE(w.window.ini().ArquivoINI, gone);
    QCOMPARE(w.window.model()->count(), 1);
}

void Tst_largelists::recentListAsksAboutUnsavedChangesFirst()
{
    ListsWindow w;
    const QString vbp = w.writeProject("Alfa", "x\r\n", T + 10);
    const QString list = w.fx.write("a.vbc", listFile(1, {vbp}));
    w.window.sl_AbreLista(list);
    // The new list has no file and no rows, while a.vbc stays among the recent lists. Adding Beta
    // then gives the window something to lose, so choosing the recent list has to ask.
    w.window.sl_NovaLista();
    w.project("Beta"); // a change not saved
    w.prompts.saveAnswers = {Prompts::SaveChoice::Cancel};
    w.recentItem(0)->trigger();
    QCOMPARE(w.prompts.saveQuestions.size(), 1);
    QCOMPARE(w.window.ini().ArquivoINI, QString()); // cancelled: nothing opened
    QCOMPARE(w.window.model()->count(), 1);
    w.prompts.saveAnswers = {Prompts::SaveChoice::Discard};
    w.recentItem(0)->trigger();
    // The questions add up over the test: one from the cancelled try and one from this. Only after
    // Discard is the list opened, and its project takes the place of Beta.
    QCOMPARE(w.prompts.saveQuestions.size(), 2);
    QCOMPARE(w.window.ini().ArquivoINI, list);
    QCOMPARE(tags(*w.window.model()), QStringList{vbp});
}

// An empty listFile means that no list gets opened and the files can only add rows. The drop
// counts as taken if at least one file is of use: notes.txt beside Beta.vbp is passed over, but
// notes.txt with m.bas is refused.
void Tst_largelists::drops_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("listFile");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("a list opens") << QStringList{"a.vbc"} << true << "a.vbc"
                                  << QStringList{"Alfa/Alfa.vbp"};
    QTest::newRow("a list in capitals")
        << QStringList{"B.VBC"} << true << "B.VBC" << QStringList{"Alfa/Alfa.vbp"};
    QTest::newRow("projects are added") << QStringList{"Beta/Beta.vbp", "Gama/Gama.vbp"} << true
                                        << "" << QStringList{"Beta/Beta.vbp", "Gama/Gama.vbp"};
    QTest::newRow("a group adds its projects")
        << QStringList{"g.vbg"} << true << "" << QStringList{"Beta/Beta.vbp", "Gama/Gama.vbp"};
    QTest::newRow("other files are left alone")
        << QStringList{"notes.txt", "Alfa/m.bas"} << false << "" << QStringList{};
    QTest::newRow("others beside a project")
        << QStringList{"notes.txt", "Beta/Beta.vbp"} << true << "" << QStringList{"Beta/Beta.vbp"};
}

void Tst_largelists::drops()
{
    QFETCH(QStringList, files);
    QFETCH(bool, taken);
    QFETCH(QString, listFile);
    QFETCH(QStringList, rows);
    ListsWindow w;
    const QString alfa = w.writeProject("Alfa", "x\r\n", T + 10);
    w.writeProject("Beta", "x\r\n", T + 10);
    w.writeProject("Gama", "x\r\n", T + 10);
    // The leading :: is needed because QFETCH has declared a local variable called listFile, which
    // hides the function of that name.
    w.fx.write("a.vbc", ::listFile(1, {alfa}));
    w.fx.write("B.VBC", ::listFile(1, {alfa}));
    w.fx.write("g.vbg",
               "VBGROUP 5.0\r\nStartupProject=Beta\\Beta.vbp\r\nProject=Gama\\Gama.vbp\r\n");
    w.fx.write("notes.txt", "x");
    QStringList paths;
    for (const QString& file : files)
        paths.append(w.fx.path(file));
    QCOMPARE(w.drop(paths), taken);
    // The list file as the system writes its path (on Windows with backslashes).
    QCOMPARE(QDir::fromNativeSeparators(w.window.ini().ArquivoINI),
             listFile.isEmpty() ? QString() : w.fx.path(listFile));
    QStringList expected;
    for (const QString& row : rows)
        expected.append(QFileInfo(w.fx.path(row)).absoluteFilePath());
    QStringList actual;
    // Both sides are made absolute the same way, so that the spelling of a path does not matter
    // but the order of the rows does. For the group this means Beta before Gama, as its file lists
    // them.
    for (const QString& tag : tags(*w.window.model()))
        actual.append(QFileInfo(tag).absoluteFilePath());
    QCOMPARE(actual, expected);
}

void Tst_largelists::dropOfAListAsksAboutUnsavedChanges()
{
    ListsWindow w;
    const QString alfa = w.writeProject("Alfa", "x\r\n", T + 10);
    const QString list = w.fx.write("a.vbc", listFile(1, {alfa}));
    // Beta is an unsaved change, so dropping a list must ask just as opening one does. After
    // Cancel the window still has its one row and no file name.
    w.project("Beta");
    w.prompts.saveAnswers = {Prompts::SaveChoice::Cancel};
    w.drop({list});
    QCOMPARE(w.prompts.saveQuestions.size(), 1);
    QCOMPARE(w.window.ini().ArquivoINI, QString());
    QCOMPARE(w.window.model()->count(), 1);
}

void Tst_largelists::dropsAreRefusedDuringABatch()
{
    ListsWindow w;
    w.project("Lento", "STANDIN:SLEEP=1500");
    const QString beta = w.writeProject("Beta", "x\r\n", T + 10);
    const QString list = w.fx.write("a.vbc", listFile(1, {beta}));
    // Both start as true so that the test fails if the timer never fires, instead of passing
    // without a drop having been tried.
    bool projectTaken = true;
    bool listTaken = true;
    QTimer::singleShot(300, &w.window, [&] {
        projectTaken = w.drop({beta});
        listTaken = w.drop({list});
    });
    w.window.sl_CompilaTudo();
    QVERIFY(!projectTaken);
    QVERIFY(!listTaken);
    QCOMPARE(w.window.model()->count(), 1);
    QCOMPARE(w.window.ini().ArquivoINI, QString());
    // The list is refused before the question about unsaved changes is put: a drop that cannot be
    // taken must not ask anything.
    QVERIFY(w.prompts.saveQuestions.isEmpty());
    // After the batch the same drop is taken.
    QVERIFY(w.drop({beta}));
    QCOMPARE(w.window.model()->count(), 2);
}

void Tst_largelists::severalCompilersBuildAtOnce_data()
{
    QTest::addColumn<int>("compilers");
    QTest::addColumn<bool>("selected");
    QTest::newRow("one, Build All: one after another") << 1 << false;
    QTest::newRow("two, Build All: at once") << 2 << false;
    QTest::newRow("two, Build Selected: at once") << 2 << true;
    QTest::newRow("sixteen, Build All: at once") << 16 << false;
}

void Tst_largelists::severalCompilersBuildAtOnce()
{
    QFETCH(int, compilers);
    QFETCH(bool, selected);
    // In milliseconds, and the same number as in the two STANDIN:SLEEP lines below; the time
    // limits are worked out from it, so they have to be changed together.
    constexpr int kSleep = 2000;
    ListsWindow w;
    w.useCompilers(compilers);
    w.project("Um", "STANDIN:SLEEP=2000");
    w.project("Dois", "STANDIN:SLEEP=2000");
    w.project("Tres"); // not checked: Build Selected leaves it
    // A stale project is checked as soon as it is analysed, so all marks are cleared before the
    // first two rows are set.
    w.window.checkAll(false);
    w.window.model()->setChecked(0, true);
    w.window.model()->setChecked(1, true);
    QElapsedTimer timer;
    timer.start();
    if (selected)
        w.window.sl_CompilaSelecionados();
    else
        w.window.sl_CompilaTudo();
    const qint64 elapsed = timer.elapsed();
    // Tres is the unchecked row: Build All builds it all the same, while Build Selected leaves it
    // at compilavel.
    QCOMPARE(w.keys(), (QStringList{"ok", "ok", selected ? "compilavel" : "ok"}));
    // Two builds of 2000 ms take at least 4000 ms one after the other. Side by side they take
    // little more than 2000 ms, so less than 4000 ms shows that they overlapped.
    if (compilers == 1)
        QVERIFY2(elapsed >= 2 * kSleep, qPrintable(QString::number(elapsed)));
    else
        QVERIFY2(elapsed < 2 * kSleep, qPrintable(QString::number(elapsed)));
    // The output log holds both reports, in the list's order, as one after another leaves it.
    const QString log = ResultLog::logText(w.window.outputLog().path());
    // indexOf gives -1 for a missing text, and -1 would count as earlier than any place in the
    // log. So the first report is checked for on its own before the two are compared.
    QVERIFY2(log.indexOf("'Um.exe' succeeded") >= 0, qPrintable(log));
    QVERIFY2(log.indexOf("'Um.exe' succeeded") < log.indexOf("'Dois.exe' succeeded"),
             qPrintable(log));
    QVERIFY(w.commandsEnabled());
    QCOMPARE(w.window.ui().pbCompilacao->value(), 0);
}

void Tst_largelists::severalCompilersKeepTheDependencyOrder()
{
    // The application comes first in the list but references the library: it waits for it.
    ListsWindow w;
    // Four compilers for three projects leave one free all the time, so only the reference can
    // hold App back.
    w.useCompilers(4);
    w.linked("App", "x\r\n", {"Reference=*\\A..\\Lib\\Lib.vbp"});
    w.linked("Lib", "x\r\nSTANDIN:SLEEP=800\r\n");
    w.linked("Outro", "x\r\nSTANDIN:SLEEP=800\r\n");
    // Recording starts after the projects are analysed, so the list holds only what the build
    // does. App is row 0, Lib row 1 and Outro row 2.
    const std::unique_ptr<QStringList> seen(w.recordStatuses());
    w.window.sl_CompilaTudo();
    QCOMPARE(w.keys(), (QStringList{"ok", "ok", "ok"}));
    // Places in the record stand for time: the first "1:ok" must come before the first
    // "0:compilando". Lib sleeps for 800 ms, which leaves room for Outro to start before Lib is
    // done.
    const qsizetype appStarts = seen->indexOf("0:compilando");
    const qsizetype libEnds = seen->indexOf("1:ok");
    QVERIFY2(appStarts >= 0 && libEnds >= 0 && libEnds < appStarts, qPrintable(seen->join(' ')));
    // What references nothing starts at once, beside the library.
    QVERIFY2(seen->indexOf("2:compilando") < libEnds, qPrintable(seen->join(' ')));
}

void Tst_largelists::aFailedLibraryIsNotBuiltAgainst()
{
    ListsWindow w;
    w.useCompilers(2);
    w.linked("App", "x\r\n", {"Reference=*\\A..\\Lib\\Lib.vbp"});
    w.linked("Lib", "x\r\nSTANDIN:FAIL\r\n");
    const std::unique_ptr<QStringList> seen(w.recordStatuses());
    w.window.sl_CompilaTudo();
    // App's own source would compile; it ends as erro only because Lib failed. Its error text
    // names Lib.vbp, so the user can see which project to mend first.
    QCOMPARE(w.keys(), (QStringList{"erro", "erro"}));
    QVERIFY(!seen->contains("0:compilando")); // no compiler was started for it
    QVERIFY2(w.window.model()->row(0).error.contains("Lib.vbp"),
             qPrintable(w.window.model()->row(0).error));
    QCOMPARE(w.prompts.results.size(), 1); // the result window, as after any failure
}

void Tst_largelists::stopEndsEveryRunningCompiler()
{
    ListsWindow w;
    w.useCompilers(2);
    w.project("Lento", "STANDIN:SLEEP=120000");
    w.project("Lerdo", "STANDIN:SLEEP=120000");
    // This is the folder that holds both projects, so runningCompilers counts the compilers of
    // this test. The -1 below tells a timer that never fired from one that found no compiler
    // running.
    const QString folder = QFileInfo(w.fx.path("Lento")).absolutePath();
    int runningBefore = -1;
    QTimer::singleShot(1000, &w.window, [&] {
        runningBefore = runningCompilers(folder);
        w.window.ui().mnParar->trigger();
    });
    QElapsedTimer timer;
    timer.start();
    w.window.sl_CompilaTudo();
    QVERIFY(timer.elapsed() < 60'000);
    QCOMPARE(runningBefore, 2);
    // A compiler that was told to end may take a moment to disappear, so the count is tried again
    // until it is 0 or the macro's time runs out.
    QTRY_COMPARE(runningCompilers(folder), 0);
    // Neither result is known: both stay checked for the next build.
    QCOMPARE(w.keys(), (QStringList{"", ""}));
    QVERIFY(w.window.model()->row(0).checked && w.window.model()->row(1).checked);
    QVERIFY(w.commandsEnabled());
    QVERIFY(w.prompts.results.isEmpty());
}

void Tst_largelists::severalCompilersThatCannotStartFailEveryRow()
{
    ListsWindow w;
    w.project("Alfa");
    w.project("Beta");
    w.project("Gama");
    w.settings.setValue("Build/Compilers", "2");
    const EnvironmentGuard compiler("MARELDO_VB6");
    compiler.set(w.fx.path("no/vb6.exe"));
    w.window.showConfiguration();
    w.window.sl_CompilaTudo();
    // There are three rows for two compilers, so one project is still waiting when the first
    // starts fail. It must get its error too and not be left without a result.
    QCOMPARE(w.keys(), (QStringList{"erro", "erro", "erro"}));
    for (int row = 0; row < 3; ++row)
        QVERIFY(!w.window.model()->row(row).error.isEmpty());
    // One result window, which names every project and why, and no box on the way.
    QVERIFY2(w.prompts.messages.isEmpty(), qPrintable(w.prompts.messages.value(0).text));
    QCOMPARE(w.prompts.results.size(), 1);
    for (const QString name : {"Alfa.vbp", "Beta.vbp", "Gama.vbp"})
        QVERIFY2(w.prompts.results[0].contains(name), qPrintable(w.prompts.results[0]));
    QVERIFY(w.commandsEnabled());
}

// The count runs from 1 to 16, and 1 is also what a missing or unreadable setting gives: 40 comes
// back as 16, and both 0 and "many" as 1. The Configuration window starts from the stored count
// and writes the new one when OK is clicked.
void Tst_largelists::compilerCountIsKeptWithinItsRange()
{
    Window w;
    QCOMPARE(CompilerCountSetting(w.settings).count(), 1);
    CompilerCountSetting(w.settings).set(40);
    QCOMPARE(CompilerCountSetting(w.settings).count(), 16);
    CompilerCountSetting(w.settings).set(0);
    QCOMPARE(CompilerCountSetting(w.settings).count(), 1);
    w.settings.setValue("Build/Compilers", "many");
    QCOMPARE(CompilerCountSetting(w.settings).count(), 1);
    CompilerCountSetting(w.settings).set(3);
    frmConfig config(w.settings);
    QCOMPARE(config.compilerCount()->value(), 3);
    config.compilerCount()->setValue(5);
    config.cmdOK()->click();
    QCOMPARE(CompilerCountSetting(w.settings).count(), 5);
}

void Tst_largelists::columnWidthsAreKeptBetweenRuns()
{
    Window w;
    QTreeView* list = w.window.ui().lstProjetos;
    // Kept so that the end of the test can show that 1200 differs from the width the column has by
    // itself; if they were equal, finding it again would prove nothing.
    const int laidOut = list->columnWidth(ProjectListModel::ColTipo);
    list->setColumnWidth(ProjectListModel::ColNomeProjeto, w.pixels(1500));
    list->setColumnWidth(ProjectListModel::ColTipo, w.pixels(1200));
    list->setColumnWidth(ProjectListModel::ColCaminho, w.pixels(6000));
    // Closing the window is what stores the widths, so it has to come before the second window is
    // created on the same settings.
    QVERIFY(w.window.close());
    frmMareldo next(&w.settings);
    QTreeView* again = next.ui().lstProjetos;
    QCOMPARE(again->columnWidth(ProjectListModel::ColNomeProjeto), w.pixels(1500));
    QCOMPARE(again->columnWidth(ProjectListModel::ColTipo), w.pixels(1200));
    QVERIFY(again->columnWidth(ProjectListModel::ColTipo) != laidOut);
    QCOMPARE(again->columnWidth(ProjectListModel::ColCaminho), w.pixels(6000));
}

void Tst_largelists::columnWidthsThatMakeNoSenseAreIgnored()
{
    Window w;
    // A word in place of a number, too few widths, and a width of zero. One bad value discards the
    // whole text: the 10 for the first column is fine by itself, yet that column too must get its
    // usual width.
    for (const QString& kept : {QString("10,x,30,40"), QString("10,20"), QString("10,0,30,40")}) {
        w.settings.setValue("Columns/Widths", kept);
        // Created inside the loop because a window reads the stored widths when it is built, so
        // each text needs a new one.
        frmMareldo next(&w.settings);
        for (int column = 0; column < ProjectListModel::ColErro; ++column)
            QCOMPARE(next.ui().lstProjetos->columnWidth(column),
                     w.pixels(ProjectListModel::columnWidthTwips(column)));
    }
}

// The class with Q_OBJECT is declared in a .cpp, so the .moc include after this line has to stay:
// it supplies the meta-object through which Qt Test finds the slots.
QTEST_MAIN(Tst_largelists)
#include "tst_largelists.moc"
