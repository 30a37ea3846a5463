#include "ListText.h"
#include "projectlist/ProjectListFile.h"
#include "projectlist/ProjectListModel.h"
#include "ui/UnsavedChanges.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>

using namespace std::chrono_literals;
using SaveChoice = Prompts::SaveChoice;

Q_DECLARE_METATYPE(SaveChoice)

namespace {

const QString kTitle = QStringLiteral("VB Compilation Manager");

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every field of a row that the list shows or a build reads, in one text to compare.
QString fields(const ProjectRow& row)
{
    return QStringList{row.path,
                       row.name,
                       row.statusKey,
                       row.checked ? "checked" : "unchecked",
                       row.type,
                       row.error,
                       row.readFailed ? "unreadable" : "read",
                       row.compiledFile,
                       QString::number(row.reasons.size())}
        .join('|');
}

QStringList allFields(const ProjectListModel& model)
{
    QStringList result;
    for (const ProjectRow& row : model.rows())
        result.append(fields(row));
    return result;
}

void makeCurrent(frmMareldo& window, int row)
{
    window.ui().lstProjetos->selectionModel()->setCurrentIndex(window.model()->index(row, 0),
                                                               QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
}

// A window shown and active, so that its keys reach it, with real projects on disk.
struct ListWindow : Window
{
    ListWindow()
    {
        window.Load(QString());
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Up to date.
    QString project(const QString& name) { return writeProject(name, "x\r\n", T + 30); }

    // A saved list of Alfa, Beta and Gama, opened.
    QString openList(const QString& fileName = "lista.vbc")
    {
        const QString list =
            fx.write(fileName, listFile(3, {project("Alfa"), project("Beta"), project("Gama")}));
        window.sl_AbreLista(list);
        return list;
    }

    // The key as the user presses it, the list having the focus.
    void press(QKeyCombination key)
    {
        QTreeView* list = window.ui().lstProjetos;
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        QTest::keyClick(list, key.key(), key.keyboardModifiers());
    }
};

} // namespace

class Tst_unsaved : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareWindowTests(); }
    void whatMakesTheListUnsaved_data();
    void whatMakesTheListUnsaved();
    void aNewListWithRowsIsUnsaved();
    void commandsAskBeforeLosingChanges_data();
    void commandsAskBeforeLosingChanges();
    void aSaveThatDoesNotHappenStopsTheCommand_data();
    void aSaveThatDoesNotHappenStopsTheCommand();
    void closingHalfWayThroughReading_data();
    void closingHalfWayThroughReading();
    void closingDuringABatchAsks_data();
    void closingDuringABatchAsks();
    void ctrlZUndoesDeletes();
    void undoStartsAfreshWithAnotherList_data();
    void undoStartsAfreshWithAnotherList();
    void saveAsAddsTheListExtension_data();
    void saveAsAddsTheListExtension();
    void addNeverTakesAList();
    void contextMenuDuringABatch();
    void statusChangesOfALongListStayCheap();
};

void Tst_unsaved::whatMakesTheListUnsaved_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("unsaved");

    // What Save would write: the paths and their order.
    QTest::newRow("add a project") << "add" << true;
    QTest::newRow("add a folder's projects") << "folder" << true;
    QTest::newRow("delete") << "delete" << true;
    QTest::newRow("move up") << "up" << true;
    QTest::newRow("move down") << "down" << true;
    QTest::newRow("sort into another order") << "sort" << true;
    // What it would not.
    QTest::newRow("check a box") << "check" << false;
    QTest::newRow("check all") << "check all" << false;
    QTest::newRow("check the stale") << "check stale" << false;
    QTest::newRow("refresh") << "refresh" << false;
    QTest::newRow("add a project already listed") << "add listed" << false;
    QTest::newRow("move up, then down again") << "up down" << false;
    QTest::newRow("delete, then undo") << "delete undo" << false;
    QTest::newRow("move the first row up") << "first up" << false;
}

// Only what changes the list file's contents makes it unsaved, and the title tells with a star.
void Tst_unsaved::whatMakesTheListUnsaved()
{
    QFETCH(QString, change);
    QFETCH(bool, unsaved);
    ListWindow w;
    const QString list = w.openList();
    const QString newProject = w.project("Delta");
    QCOMPARE(w.window.windowTitle(), kTitle + " - lista.vbc");
    QVERIFY(!w.window.hasUnsavedChanges());

    frmMareldo& window = w.window;
    const QMap<QString, std::function<void()>> changes = {
        {"add",
         [&] {
             w.prompts.fileAnswers = {newProject};
             window.sl_AdicionaProjetos();
         }},
        {"folder",
         [&] {
             w.prompts.fileAnswers = {w.fx.path("Delta")};
             window.sl_AdicionaVBPsPasta();
         }},
        {"delete",
         [&] {
             makeCurrent(window, 1);
             window.sl_ApagaProjeto();
         }},
        {"up",
         [&] {
             makeCurrent(window, 1);
             window.sl_SobeProjeto();
         }},
        {"down",
         [&] {
             makeCurrent(window, 1);
             window.sl_DesceProjeto();
         }},
        {"sort",
         [&] {
             // Alfa now references Gama, which must come first.
             w.fx.write("Alfa/Alfa.vbp",
                        "Type=Exe\r\nReference=*\\A..\\Gama\\Gama.vbp\r\nModule=m; m.bas\r\n"
                        "ExeName32=\"Alfa.exe\"\r\n",
                        T);
             window.sortForBuild();
         }},
        {"check", [&] { window.model()->setChecked(0, !window.model()->row(0).checked); }},
        {"check all", [&] { window.checkAll(true); }},
        {"check stale", [&] { window.checkOutOfDate(); }},
        {"refresh", [&] { window.sl_AtualizaLista(); }},
        {"add listed",
         [&] {
             w.prompts.fileAnswers = {w.fx.path("Beta/Beta.vbp")};
             window.sl_AdicionaProjetos();
         }},
        {"up down",
         [&] {
             makeCurrent(window, 1);
             window.sl_SobeProjeto();
             window.sl_DesceProjeto();
         }},
        {"delete undo",
         [&] {
             makeCurrent(window, 1);
             window.sl_ApagaProjeto();
             window.undoDelete();
         }},
        {"first up",
         [&] {
             makeCurrent(window, 0);
             window.sl_SobeProjeto();
         }},
    };
    const QStringList before = tags(*window.model());
    changes.value(change)();
    QCOMPARE(tags(*window.model()) != before, unsaved);
    QCOMPARE(window.hasUnsavedChanges(), unsaved);
    QCOMPARE(window.windowTitle(), kTitle + " - lista.vbc" + (unsaved ? " *" : ""));
    // Saving writes the rows and clears the star; opening the list again finds no change.
    window.sl_SalvaLista();
    QCOMPARE(fileBytes(list), ProjectListFile::listText(tags(*window.model())));
    QCOMPARE(window.windowTitle(), kTitle + " - lista.vbc");
    QVERIFY(!window.hasUnsavedChanges());
    window.sl_AbreLista(list);
    QVERIFY(!window.hasUnsavedChanges());
    QVERIFY(w.prompts.saveQuestions.isEmpty());
}

void Tst_unsaved::aNewListWithRowsIsUnsaved()
{
    ListWindow w;
    QCOMPARE(w.window.windowTitle(), kTitle);
    w.addRows(1);
    QVERIFY(w.window.hasUnsavedChanges());
    QCOMPARE(w.window.windowTitle(), kTitle + " *");
    // Emptied again, there is nothing Save would write.
    makeCurrent(w.window, 0);
    w.window.sl_ApagaProjeto();
    QVERIFY(!w.window.hasUnsavedChanges());
    QCOMPARE(w.window.windowTitle(), kTitle);
    w.addRows(2);
    QCOMPARE(w.window.windowTitle(), kTitle + " *");
    w.prompts.fileAnswers = {w.fx.path("nova.vbc")};
    w.window.sl_SalvaLista();
    QCOMPARE(w.window.windowTitle(), kTitle + " - nova.vbc");
    // Opening a list clears the star the rows added since made.
    w.addRows(1);
    QCOMPARE(w.window.windowTitle(), kTitle + " - nova.vbc *");
    w.prompts.saveAnswers = {SaveChoice::Discard};
    const QString other = w.fx.write("outra.vbc", listFile(1, {w.project("Outro")}));
    w.window.sl_AbreLista(other);
    QCOMPARE(w.window.windowTitle(), kTitle + " - outra.vbc");
    QCOMPARE(w.prompts.saveQuestions.size(), 1);
}

void Tst_unsaved::commandsAskBeforeLosingChanges_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("listed"); // the rows belong to a list file, else to a new list
    QTest::addColumn<bool>("changed");
    QTest::addColumn<SaveChoice>("answer");

    for (const char* command : {"new", "open", "close"}) {
        for (bool listed : {true, false}) {
            const QString kind = listed ? " a list" : " a new list";
            QTest::addRow("%s%s, save", command, qPrintable(kind))
                << command << listed << true << SaveChoice::Save;
            QTest::addRow("%s%s, discard", command, qPrintable(kind))
                << command << listed << true << SaveChoice::Discard;
            QTest::addRow("%s%s, cancel", command, qPrintable(kind))
                << command << listed << true << SaveChoice::Cancel;
        }
        QTest::addRow("%s, nothing unsaved", command)
            << command << true << false << SaveChoice::Cancel;
    }
}

// New (F5), Open (Ctrl+O) and closing the window ask first when the rows are not saved: Save
// writes them and goes on, Discard goes on, Cancel leaves everything as it was.
void Tst_unsaved::commandsAskBeforeLosingChanges()
{
    QFETCH(QString, command);
    QFETCH(bool, listed);
    QFETCH(bool, changed);
    QFETCH(SaveChoice, answer);
    ListWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    const QString list = listed ? w.openList() : w.fx.path("nova.vbc");
    if (!listed) {
        for (const char* name : {"Alfa", "Beta"})
            w.window.sl_AnalisaProjeto(w.project(name));
    }
    const QByteArray before = fileBytes(list);
    if (changed) {
        makeCurrent(w.window, 0);
        w.window.sl_DesceProjeto();
    }
    const QStringList rows = tags(*w.window.model());
    const QString title = w.window.windowTitle();
    const QString other = w.fx.write("outra.vbc", listFile(1, {w.project("Outro")}));

    w.prompts.saveAnswers = {answer};
    if (!listed && answer == SaveChoice::Save)
        w.prompts.fileAnswers.append(list); // Save asks for the new list's name
    if (command == "open")
        w.prompts.fileAnswers.append(other);
    if (command == "new")
        w.press(Qt::Key_F5);
    else if (command == "open")
        w.press(Qt::CTRL | Qt::Key_O);
    else
        w.window.close();

    const bool goesOn = !changed || answer != SaveChoice::Cancel;
    QCOMPARE(w.prompts.saveQuestions.size(), changed ? 1 : 0);
    QVERIFY(w.prompts.fileAnswers.isEmpty() || !goesOn); // every dialog came as scripted
    if (changed) {
        const QString question =
            listed ? "The list lista.vbc has changes that are not saved. Save them?"
                   : "The new list's projects are not saved. Save the list?";
        QCOMPARE(w.prompts.saveQuestions[0], question);
    }
    // The list file: written by Save alone.
    if (changed && answer == SaveChoice::Save)
        QCOMPARE(fileBytes(list), ProjectListFile::listText(rows));
    else
        QCOMPARE(fileBytes(list), before);
    // The command: done, or not at all.
    if (command == "new")
        QCOMPARE(tags(*w.window.model()), goesOn ? QStringList() : rows);
    else if (command == "open")
        QCOMPARE(tags(*w.window.model()),
                 goesOn ? QStringList{w.fx.path("Outro/Outro.vbp")} : rows);
    else
        QCOMPARE(w.window.isVisible(), !goesOn);
    if (!goesOn) {
        QCOMPARE(w.window.windowTitle(), title);
        QVERIFY(title.endsWith(" *"));
        QCOMPARE(w.prompts.fileDialogs, 0);
    }
}

void Tst_unsaved::aSaveThatDoesNotHappenStopsTheCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("saveAs"); // the Save As dialog's answer, in the fixture; "" cancels

    for (const char* command : {"new", "open", "close"}) {
        QTest::addRow("%s, Save As cancelled", command) << command << "";
        QTest::addRow("%s, save failed", command) << command << "no such folder/nova.vbc";
    }
}

// Answered Save, a new list's Save As that is cancelled, or a save that fails, cancels the
// command: nothing of the list is lost.
void Tst_unsaved::aSaveThatDoesNotHappenStopsTheCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, saveAs);
    ListWindow w;
    w.addRows(2);
    const QString other = w.fx.write("outra.vbc", listFile(1, {w.project("Outro")}));
    w.prompts.saveAnswers = {SaveChoice::Save};
    w.prompts.fileAnswers = {saveAs.isEmpty() ? QString() : w.fx.path(saveAs), other};
    if (command == "new")
        w.window.sl_NovaLista();
    else if (command == "open")
        w.window.sl_AbreLista(QString());
    else
        w.window.close();
    QCOMPARE(w.prompts.fileDialogs, 1); // Save As only, never the Open dialog
    QCOMPARE(w.window.model()->count(), 2);
    QVERIFY(w.window.isVisible());
    QVERIFY(w.window.hasUnsavedChanges());
    QCOMPARE(w.prompts.messages.size(), saveAs.isEmpty() ? 0 : 1); // a failure is told
}

void Tst_unsaved::closingHalfWayThroughReading_data()
{
    QTest::addColumn<bool>("refresh"); // else the list opened again
    QTest::addColumn<bool>("changed");
    QTest::newRow("refresh, as saved") << true << false;
    QTest::newRow("refresh, rows moved") << true << true;
    QTest::newRow("open") << false << false;
}

// Opening and refreshing empty the rows and fill them again: closed half-way, the window neither
// asks about a list that was saved nor saves half of one that was not.
void Tst_unsaved::closingHalfWayThroughReading()
{
    QFETCH(bool, refresh);
    QFETCH(bool, changed);
    ListWindow w;
    const QString list = w.openList();
    if (changed) {
        makeCurrent(w.window, 0);
        w.window.sl_DesceProjeto();
    }
    const QStringList rows = tags(*w.window.model());
    const QByteArray before = fileBytes(list);
    w.prompts.saveAnswers = {SaveChoice::Save};
    int rowsThen = -1;
    QTimer::singleShot(0, &w.window, [&] {
        rowsThen = w.window.model()->count();
        w.window.close();
    });
    refresh ? w.window.sl_AtualizaLista() : w.window.sl_AbreLista(list);
    QVERIFY(rowsThen >= 0 && rowsThen < rows.size()); // closed half-way
    QVERIFY(!w.window.isVisible());
    QCOMPARE(w.prompts.saveQuestions.size(), changed ? 1 : 0);
    QCOMPARE(fileBytes(list), changed ? ProjectListFile::listText(rows) : before);
}

void Tst_unsaved::closingDuringABatchAsks_data()
{
    QTest::addColumn<SaveChoice>("answer");
    QTest::newRow("save") << SaveChoice::Save;
    QTest::newRow("discard") << SaveChoice::Discard;
    QTest::newRow("cancel") << SaveChoice::Cancel;
}

// Closing while a batch runs asks as well; cancelled, the batch goes on to its end.
void Tst_unsaved::closingDuringABatchAsks()
{
    QFETCH(SaveChoice, answer);
    StandinWindow w(60s);
    w.window.show();
    const QString list =
        w.fx.write("lista.vbc", listFile(1, {w.writeProject("Alfa", "x\r\n", T + 10)}));
    w.window.sl_AbreLista(list);
    const QString slow = w.writeProject("Lento", "x\r\nSTANDIN:SLEEP=600\r\n", T + 10);
    w.window.sl_AnalisaProjeto(slow);
    const QByteArray before = fileBytes(list);
    QVERIFY(w.window.hasUnsavedChanges());
    w.prompts.saveAnswers = {answer};
    bool closed = false;
    QTimer::singleShot(200, &w.window, [&] {
        QVERIFY(w.window.longCommandRunning());
        closed = w.window.close();
    });
    w.window.sl_CompilaTudo();
    QCOMPARE(w.prompts.saveQuestions.size(), 1);
    QCOMPARE(closed, answer != SaveChoice::Cancel);
    QCOMPARE(w.window.isVisible(), answer == SaveChoice::Cancel);
    QCOMPARE(fileBytes(list), answer == SaveChoice::Save
                                  ? ProjectListFile::listText({w.fx.path("Alfa/Alfa.vbp"), slow})
                                  : before);
    // Cancelled, the batch built the slow project to its end; else its build was ended there,
    // undecided.
    QCOMPARE(w.window.model()->row(1).statusKey,
             answer == SaveChoice::Cancel ? QString("ok") : QString());
}

// Each Ctrl+Z puts back the row the last Delete took, at its place and with every field.
void Tst_unsaved::ctrlZUndoesDeletes()
{
    ListWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.addRows(5);
    ProjectListModel& m = *w.window.model();
    m.setChecked(1, true);
    m.setErro(3, "a reason");
    m.setStatusKey(4, "erro");
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QTreeView* list = w.window.ui().lstProjetos;
    QStringList states{allFields(m).join('\n')};
    for (int row : {3, 0, 2}) {
        makeCurrent(w.window, row);
        w.press(Qt::Key_Delete);
        states.append(allFields(m).join('\n'));
    }
    QCOMPARE(m.count(), 2);
    QCOMPARE(tags(m), (QStringList{"/nowhere/p1.vbp", "/nowhere/p2.vbp"}));
    for (int undone = 0; undone < 3; ++undone) {
        w.press(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(allFields(m).join('\n'), states[states.size() - 2 - undone]);
    }
    QCOMPARE(tags(m)[0], QString("/nowhere/p0.vbp"));
    QCOMPARE(list->selectionModel()->currentIndex().row(), 3); // the row put back last
    // Nothing more to undo: nothing happens.
    w.press(Qt::CTRL | Qt::Key_Z);
    QCOMPARE(allFields(m).join('\n'), states[0]);
}

void Tst_unsaved::undoStartsAfreshWithAnotherList_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("new") << false;
    QTest::newRow("open") << true;
}

void Tst_unsaved::undoStartsAfreshWithAnotherList()
{
    QFETCH(bool, open);
    ListWindow w;
    w.addRows(2);
    makeCurrent(w.window, 0);
    w.window.sl_ApagaProjeto();
    if (open)
        w.window.sl_AbreLista(w.fx.write("outra.vbc", listFile(1, {"/nowhere/outro.vbp"})));
    else
        w.window.sl_NovaLista();
    const QStringList after = tags(*w.window.model());
    w.window.undoDelete();
    QCOMPARE(tags(*w.window.model()), after);
    QVERIFY(!after.contains("/nowhere/p0.vbp"));
}

void Tst_unsaved::saveAsAddsTheListExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "lista"
                                  << "lista.vbc";
    QTest::newRow("the list's") << "lista.vbc"
                                << "lista.vbc";
    QTest::newRow("the list's, in capitals") << "LISTA.VBC"
                                             << "LISTA.VBC";
    QTest::newRow("another one") << "lista.ini"
                                 << "lista.ini";
    QTest::newRow("a dot in the folder only") << "pasta.d/lista"
                                              << "pasta.d/lista.vbc";
}

void Tst_unsaved::saveAsAddsTheListExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    ListWindow w;
    w.addRows(2);
    QVERIFY(QDir().mkpath(w.fx.path("pasta.d")));
    w.prompts.fileAnswers = {w.fx.path(typed)};
    w.window.saveListAs();
    QCOMPARE(w.window.ini().ArquivoINI, w.fx.path(written));
    QCOMPARE(fileBytes(w.fx.path(written)), ProjectListFile::listText(tags(*w.window.model())));
    QCOMPARE(w.window.windowTitle(), kTitle + " - " + QFileInfo(written).fileName());
    if (typed != written)
        QVERIFY(!QFile::exists(w.fx.path(typed)));
}

// The Add dialog offers projects and groups, never starts on the list file the last Open or Save
// chose, and a list file chosen anyway is not added.
void Tst_unsaved::addNeverTakesAList()
{
    ListWindow w;
    const QString list =
        w.fx.write("lista.vbc", listFile(2, {w.project("Alfa"), w.project("Beta")}));
    w.prompts.fileAnswers = {list};
    w.window.sl_AbreLista(QString()); // the Open dialog: the next one would start on the list
    w.prompts.fileAnswers = {list + "|" + w.project("Delta")};
    w.window.sl_AdicionaProjetos();
    QCOMPARE(w.prompts.filters.last(), QString("Projetos (*.vbp *.vbg)"));
    QCOMPARE(w.prompts.dialogStartNames.last(), w.fx.root() + "/");
    QCOMPARE(tags(*w.window.model()),
             (QStringList{w.fx.path("Alfa/Alfa.vbp"), w.fx.path("Beta/Beta.vbp"),
                          w.fx.path("Delta/Delta.vbp")}));
    QCOMPARE(w.prompts.messages.size(), 1);
    QCOMPARE(w.prompts.messages[0].text, "Not added, as they are project lists: " + list);
    QCOMPARE(w.prompts.messages[0].icon, Prompts::Icon::Warning);
    // A list alone, in capitals: nothing added, and told so.
    const QString upper = w.fx.write("OTHER.VBC", listFile(0, {}));
    w.prompts.fileAnswers = {upper};
    w.window.sl_AdicionaProjetos();
    QCOMPARE(tags(*w.window.model()).size(), 3);
    QCOMPARE(w.prompts.messages.size(), 2);
    QCOMPARE(w.prompts.messages[1].text, "Not added, as they are project lists: " + upper);
    // Saved under another name, the list is not proposed either.
    w.prompts.fileAnswers = {w.fx.path("Delta/copia.vbc"), QString()};
    w.window.saveListAs();
    w.window.sl_AdicionaProjetos();
    QCOMPARE(w.prompts.dialogStartNames.last(), w.fx.path("Delta") + "/");
}

// While a batch runs, the row's context menu offers only what the batch allows, as the menus do;
// afterwards everything again.
void Tst_unsaved::contextMenuDuringABatch()
{
    StandinWindow w(60s);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.window.sl_AnalisaProjeto(w.writeProject("Lento", "x\r\nSTANDIN:SLEEP=400\r\n", T + 10));
    const frmMareldoUi& ui = w.window.ui();
    const QList<QAction*> locked = {
        ui.mnpCompilar, ui.mnpMarcaTodos, ui.mnpDesmarcaTodos, ui.mnpMarcaDesatualizados,
        ui.mnpApagar,   ui.mnpAtualizar,  ui.mnDesfazer};
    const QList<QAction*> allowed = {ui.mnpAbrirVB, ui.mnpSelTudo};
    const auto enabled = [](const QList<QAction*>& actions) {
        QList<bool> result;
        for (const QAction* action : actions)
            result.append(action->isEnabled());
        return result;
    };
    const QList<bool> none(locked.size(), false);
    const QList<bool> all(locked.size(), true);
    QCOMPARE(enabled(locked), all);
    QList<bool> lockedDuring;
    QList<bool> allowedDuring;
    int rowsAfterDelete = -1;
    QTimer::singleShot(150, &w.window, [&] {
        w.window.showContextMenu(QPoint(10, 10));
        QTRY_VERIFY(ui.mnpOp->isVisible());
        lockedDuring = enabled(locked);
        allowedDuring = enabled(allowed);
        // Its key does nothing either.
        makeCurrent(w.window, 0);
        ui.mnpOp->hide();
        ui.lstProjetos->setFocus();
        QTest::keyClick(ui.lstProjetos, Qt::Key_Delete);
        rowsAfterDelete = w.window.model()->count();
    });
    w.window.sl_CompilaTudo();
    QCOMPARE(lockedDuring, none);
    QCOMPARE(allowedDuring, (QList<bool>{true, true}));
    QCOMPARE(rowsAfterDelete, 1);
    QCOMPARE(w.window.model()->row(0).statusKey, QString("ok"));
    QCOMPARE(enabled(locked), all);
}

QTEST_MAIN(Tst_unsaved)
void Tst_unsaved::statusChangesOfALongListStayCheap()
{
    // A batch changes a status and a check mark of every row it builds; were each change to
    // compare every path of the list, a long list would take minutes where it takes moments.
    ProjectListModel rows;
    UnsavedChanges watched(rows, [] {});
    QList<ProjectRow> many;
    for (int i = 0; i < 20'000; ++i)
        many.append(ProjectRow::forPath(QStringLiteral("/p/%1/P.vbp").arg(i), "compilavel", true,
                                        "exe", {}));
    for (const ProjectRow& row : many)
        rows.sl_AdicionaItem(row);
    watched.markSaved();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rows.count(); ++i) {
        rows.setStatusKey(i, "ok");
        rows.setChecked(i, false);
    }
    QVERIFY(!watched.pending());
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    // A path that does change is still seen.
    rows.removeRowAt(0);
    QVERIFY(watched.pending());
}

#include "tst_unsaved.moc"
