/*
 * Drives the main window and its About, legend and configuration windows the way a user does, by
 * toolbar names, menu items, keys and the mouse, and checks what came of it. Most tests come in
 * pairs: a function ending in _data fills a table, and the function of the same name runs once per
 * row of it. CommandWindow prepares a window with two projects and a compiler path that leads
 * nowhere, so build commands end in a message; KeyWindow adds focus handling and key presses.
 * Commands are judged by an effect string that CommandWindow::verify decodes and compares with the
 * rows and with what the scripted dialogs recorded. Windows are built afresh inside each test,
 * while the default locale and the application style are shared by the whole process, so they have
 * to be put back.
 */
#include "analysis/StatusKey.h"
#include "EnvironmentGuard.h"
#include "ui/CompilerPathSetting.h"
#include "ui/DialogGraceSetting.h"
#include "ui/ExactCheckSetting.h"
#include "ui/frmAbout.h"
#include "ui/frmConfig.h"
#include "ui/frmLegenda.h"
#include "ui/ShortcutMenu.h"
#include "ui/TimeLimitSetting.h"
#include "ui/UnattendedSetting.h"
#include "WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleOptionMenuItem>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextTable>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

namespace {

// A window of two rows, the second checked and current, whose compiler is not there.
struct CommandWindow : Window
{
    // The compiler path is replaced around Load alone and the old value put back straight after,
    // so the window has to pick the path up while loading. Build commands then report
    // /nowhere/vb6.exe as not found, which is the text the tables expect.
    CommandWindow()
    {
        const QByteArray old = qgetenv("MARELDO_VB6");
        qputenv("MARELDO_VB6", "/nowhere/vb6.exe");
        window.Load(QString());
        qputenv("MARELDO_VB6", old);
        window.show();
        // The effect strings count on this state: row 0 is /nowhere/p0.vbp, and row 1 is
        // /nowhere/p1.vbp, checked and current. Adding a row or moving the current one changes
        // what nearly every table has to expect.
        addRows(2);
        window.model()->setChecked(1, true);
        // The second row is current, for delete and move.
        window.ui().lstProjetos->selectionModel()->setCurrentIndex(
            window.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // What a command did, seen through the scripted dialogs and the rows.
    void verify(const QString& effect)
    {
        // An effect is a kind, a colon and a value, and just the first colon divides them:
        // "message:/nowhere/p0.vbp: File not found: /nowhere/vb6.exe" gives the kind "message" and
        // keeps the later colons in the value. A failed check returns from this function alone;
        // the calling test runs on unless it asks whether it has failed.
        const ProjectListModel& m = *window.model();
        const QString kind = effect.section(':', 0, 0);
        const QString value = effect.section(':', 1);
        if (kind == "rows") {
            QCOMPARE(m.count(), value.toInt());
        } else if (kind == "dialogs") {
            QCOMPARE(prompts.fileDialogs, value.toInt());
        } else if (kind == "message") {
            // The size is compared first because a mismatch returns here, which keeps messages[0]
            // from being read in an empty list. It also rules out a second message following the
            // first.
            QCOMPARE(prompts.messages.size(), 1);
            QCOMPARE(prompts.messages[0].text, value);
        } else if (kind == "question") {
            // A question carries more text after the failure itself. Only its first line is
            // compared, and the line break added to the value makes sure that line ends where the
            // value does.
            QCOMPARE(prompts.messages.size(), 1);
            QVERIFY(prompts.messages[0].text.startsWith(value + "\r\n"));
        } else if (kind == "closed") {
            // Being hidden is not enough: the stored window position shows that closing went
            // through the step that saves the settings.
            QVERIFY(!window.isVisible());
            QVERIFY(settings.contains("Posicao/Left"));
        } else if (kind == "first") {
            QCOMPARE(m.row(0).path, value);
        } else if (kind == "saved") {
            // The list with its rows, not a new empty one.
            QFile saved(fx.path(value));
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QVERIFY(saved.readAll().contains("p1.vbp"));
        } else if (kind == "tags") {
            // The value is split at single spaces, so this kind works for paths without spaces. It
            // compares the number of rows and their order at once.
            QCOMPARE(tags(m), value.split(' '));
        } else if (kind == "checked") {
            // Collects the indexes of the checked rows, so that two checked rows read "0,1". With
            // no row checked the joined text is empty, which is what "checked:" with nothing after
            // the colon stands for.
            QStringList checked;
            for (int i = 0; i < m.count(); ++i) {
                if (m.row(i).checked)
                    checked.append(QString::number(i));
            }
            QCOMPARE(checked.join(','), value);
        } else if (kind == "window") {
            // The recorded list is compared whole, so a command that opened the right window
            // twice, or another one besides, fails too.
            QCOMPARE(prompts.windows, QStringList{value});
        } else if (kind == "address") {
            QCOMPARE(prompts.addresses, QStringList{value});
        } else if (kind == "selected") {
            QCOMPARE(window.ui().lstProjetos->selectionModel()->selectedRows().size(),
                     value.toInt());
        } else {
            // Reached by "nothing", and by any kind not named above, so a misspelt kind ends up
            // checking that nothing happened. It expects the two starting rows in place, no file
            // dialog, no message and the window still open.
            QCOMPARE(m.count(), 2);
            QCOMPARE(m.row(0).path, QString("/nowhere/p0.vbp"));
            QCOMPARE(prompts.fileDialogs, 0);
            QVERIFY(prompts.messages.isEmpty());
            QVERIFY(window.isVisible());
        }
    }
};

// The window active, the list focused, and keys pressed wherever they go: in the open menu, or
// to the widget with the focus.
struct KeyWindow : CommandWindow
{
    // Has to succeed before press is used. A widget gets the keyboard focus only in an active
    // window, so activation is waited for first and the list's focus after it. The result is
    // returned rather than verified here so that the test itself can stop on it.
    bool ready()
    {
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        window.ui().lstProjetos->setFocus();
        return QTest::qWaitFor([this] { return window.ui().lstProjetos->hasFocus(); });
    }

    // Names as QKeySequence writes them, one key each, spaces between; "Alt" is Alt alone.
    void press(const QString& keys)
    {
        // The target is looked up again for each key, since the key before may have opened or
        // closed a menu. In "F10 Down Return" the first key goes to the list and the other two to
        // the menu it opened.
        for (const QString& name : keys.split(' ', Qt::SkipEmptyParts)) {
            // An open menu comes before the widget with the focus, because keyClick delivers to
            // the widget it is given and does not redirect to the menu by itself. The window is
            // the last resort when nothing has the focus.
            QWidget* target = QApplication::activePopupWidget();
            if (!target)
                target = QApplication::focusWidget();
            if (!target)
                target = &window;
            // A modifier by itself is not something QKeySequence can stand for, so Alt is sent as
            // a key of its own, pressed and released with no other key between.
            if (name == "Alt") {
                QTest::keyClick(target, Qt::Key_Alt, Qt::AltModifier);
                continue;
            }
            const QKeySequence key(name);
            // A name must come out as a single key; "Ctrl+," does, although a comma also separates
            // the keys of a longer sequence. A failure returns from press with the remaining keys
            // not sent, so the caller should look at QTest::currentTestFailed.
            QVERIFY2(key.count() == 1, qPrintable(name));
            QTest::keyClick(target, key[0].key(), key[0].keyboardModifiers());
        }
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared here, and calls a slot ending in
// _data first to get the rows for its partner. A new test needs its declaration here to be run,
// and the two names of a pair must match but for that ending.
class Tst_commands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareWindowTests(); }
    // Runs before each test function and each row of its table. Several tests set a Portuguese
    // default locale and do not restore it, so without this the English texts expected by later
    // tests would depend on the order of running.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void toolbarKeys_data();
    void toolbarKeys();
    void menuItems_data();
    void menuItems();
    void entriesAsLaidOutAndLockedByABatch_data();
    void entriesAsLaidOutAndLockedByABatch();
    void keyboardShortcuts_data();
    void keyboardShortcuts();
    void menusShowTheirShortcuts();
    void commandsByKeys_data();
    void commandsByKeys();
    void everyCommandHasAKeyShown();
    void keysOfOneCommandOnly();
    void enterRefusedDuringABatch();
    void whyByKey();
    void menuBarFromTheKeyboard_data();
    void menuBarFromTheKeyboard();
    void altAloneWhateverTheStyle();
    void listHasTheKeysAtStart();
    void barShowsTheMenuAltHighlights();
    void statusTextAfterCommands();
    void menus();
    void contextMenuOnRightRelease();
    void aboutWindow();
    void legendWindow_data();
    void legendWindow();
    void legendFitsWithTheUndecidedRow_data();
    void legendFitsWithTheUndecidedRow();
    void configWindow();
    void configSavesTheExactCheck();
    void configSavesTheDialogGrace();
    void configSavesTheBuildSettings();
    void whyTexts_data();
    void whyTexts();
};

// What each key did, seen through the scripted dialogs and the rows.
void Tst_commands::toolbarKeys_data()
{
    // The key is the object name a button would have, the flag says which toolbar's handler
    // receives it, and the effect is in the form CommandWindow::verify reads.
    QTest::addColumn<bool>("mainToolbar");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("effect");

    QTest::newRow("novo") << true << "novo"
                          << "rows:0";
    QTest::newRow("abrir") << true << "abrir"
                           << "dialogs:1";
    // The window was loaded with no list file, so saving is expected to ask for a name first.
    QTest::newRow("salvar") << true << "salvar"
                            << "dialogs:1";
    // Two rows, yet a single message, naming the first: the batch does not report p1 as well.
    QTest::newRow("compilatudo") << true << "compilatudo"
                                 << "message:/nowhere/p0.vbp: File not found: /nowhere/vb6.exe";
    // Expected as a question, since the box goes on after the line with the failure. It names p1,
    // the row that is both checked and current.
    QTest::newRow("compilaatual") << true << "compilaatual"
                                  << "question:/nowhere/p1.vbp: File not found: /nowhere/vb6.exe";
    QTest::newRow("sair") << true << "sair"
                          << "closed";
    QTest::newRow("procurar") << false << "procurar"
                              << "dialogs:1";
    QTest::newRow("apagar") << false << "apagar"
                            << "rows:1";
    QTest::newRow("addallvbp") << false << "addallvbp"
                               << "dialogs:1";
    // Both rows must survive a refresh even though their paths lie under /nowhere.
    QTest::newRow("refresh") << false << "refresh"
                             << "rows:2";
    // Row 1 is current, so moving it up brings p1 to the top.
    QTest::newRow("sobe") << false << "sobe"
                          << "first:/nowhere/p1.vbp";
    // The current row is already the last one, so moving it down has to leave the order as it is.
    QTest::newRow("desce") << false << "desce"
                           << "first:/nowhere/p0.vbp";
    // "compila" is the beginning of two real keys and equal to neither, so a handler that matched
    // by prefix would be caught here.
    QTest::newRow("unknown key") << true << "compila"
                                 << "nothing";
    // "novo" is a key of the main toolbar. The list toolbar's handler has to ignore it instead of
    // passing it on.
    QTest::newRow("key of the other toolbar") << false << "novo"
                                              << "nothing";
}

void Tst_commands::toolbarKeys()
{
    QFETCH(bool, mainToolbar);
    QFETCH(QString, key);
    QFETCH(QString, effect);
    CommandWindow w;

    QToolBar* toolbar = mainToolbar ? w.window.ui().Toolbar : w.window.ui().ToolbarFilho;
    // The handlers get a bare action that shares nothing with the real button but its object name,
    // so the test passes only if they choose the command by that name.
    QAction button(key);
    button.setObjectName(key);
    mainToolbar ? w.window.Toolbar_ButtonClick(&button)
                : w.window.ToolbarFilho_ButtonClick(&button);
    Q_UNUSED(toolbar);
    w.verify(effect);
}

void Tst_commands::menuItems_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("fileAnswer"); // of the file dialog, in the fixture's folder
    QTest::addColumn<QString>("effect");

    QTest::newRow("mnnovo") << "mnnovo"
                            << ""
                            << "rows:0";
    QTest::newRow("mnabrir") << "mnabrir"
                             << ""
                             << "dialogs:1";
    // The answer is a bare file name. menuItems turns it into a path in the fixture's folder, and
    // the "saved" check resolves the same name in the same way, so the two must agree.
    QTest::newRow("mnsalvar") << "mnsalvar"
                              << "saved.vbc"
                              << "saved:saved.vbc";
    QTest::newRow("mnSalvarComo") << "mnSalvarComo"
                                  << "saved.vbc"
                                  << "saved:saved.vbc";
    QTest::newRow("mnSair") << "mnSair"
                            << ""
                            << "closed";
    // The item of the Actions menu puts a question after the failure, whereas mnpCompilar further
    // down, from the context menu, gives a plain message whose whole text is compared.
    QTest::newRow("mncompsel") << "mncompsel"
                               << ""
                               << "question:/nowhere/p1.vbp: File not found: /nowhere/vb6.exe";
    QTest::newRow("mncomptudo") << "mncomptudo"
                                << ""
                                << "message:/nowhere/p0.vbp: File not found: /nowhere/vb6.exe";
    QTest::newRow("mnpSelTudo") << "mnpSelTudo"
                                << ""
                                << "selected:2";
    QTest::newRow("mnpCompilar") << "mnpCompilar"
                                 << ""
                                 << "message:/nowhere/p1.vbp: File not found: /nowhere/vb6.exe";
    QTest::newRow("mnpApagar") << "mnpApagar"
                               << ""
                               << "first:/nowhere/p0.vbp";
    QTest::newRow("mnpAtualizar") << "mnpAtualizar"
                                  << ""
                                  << "rows:2";
}

// Each item runs its own command, whichever menu holds it.
void Tst_commands::menuItems()
{
    QFETCH(QString, item);
    QFETCH(QString, fileAnswer);
    QFETCH(QString, effect);
    CommandWindow w;
    // Rows without an answer leave the scripted dialogs as they are, and their effects just count
    // that a dialog was asked for.
    if (!fileAnswer.isEmpty())
        w.prompts.fileAnswers = {w.fx.path(fileAnswer)};
    // Found by object name among the window's children, so renaming an action breaks its row here.
    // QAction::trigger does nothing on a disabled action, so the item also has to be enabled in
    // the starting state.
    QAction* action = w.window.findChild<QAction*>(item);
    QVERIFY(action);
    action->trigger();
    w.verify(effect);
}

void Tst_commands::entriesAsLaidOutAndLockedByABatch_data()
{
    // Each entry by its name, "|" for a toolbar's separator, "-" before one that is disabled.
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("idle");
    QTest::addColumn<QString>("batchRunning");

    // The Actions menu stays open to the user during a batch because it holds mnParar, the entry
    // that stops it. The File menu is locked as a whole, title included.
    QTest::newRow("menu bar") << "bar"
                              << "mnarq mnAcoes mnAjuda"
                              << "-mnarq mnAcoes mnAjuda";
    // These separators have object names, so they are listed by name instead of as "|", and the
    // lock disables them along with the entries.
    QTest::newRow("File") << "mnarq"
                          << "mnnovo mnabrir mnsalvar mnSalvarComo recentMenu mnsep1 mnSair"
                          << "-mnnovo -mnabrir -mnsalvar -mnSalvarComo -recentMenu -mnsep1 "
                             "-mnSair";
    // mnParar runs against the rest: disabled when idle and enabled in a batch. logPaneItem keeps
    // its state, so the log pane can be switched while a build runs.
    QTest::newRow("Actions")
        << "mnAcoes"
        << "mncompsel mncomptudo -mnParar mnResultado mnOrdena mnDesfazer logPaneItem checkItem "
           "sep1 mnconf"
        << "-mncompsel -mncomptudo mnParar -mnResultado -mnOrdena -mnDesfazer "
           "logPaneItem -checkItem -sep1 -mnconf";
    QTest::newRow("Help") << "mnAjuda"
                          << "mnHP mnsep3 mnLegenda mnsep2 mnsobre"
                          << "mnHP mnsep3 mnLegenda mnsep2 mnsobre";
    const QString contextMenu = "-mnop mnpAbrirVB mnpSelTudo mnpCompilar whyItem registerItem "
                                "unregisterItem mnpSep1 mnpMarcaTodos mnpDesmarcaTodos "
                                "mnpMarcaDesatualizados mnpSep2 mnpApagar mnpAtualizar";
    // What the batch would refuse is disabled, as in the menu bar; opening, selecting and asking
    // why stay.
    QTest::newRow("context menu")
        << "mnpOp" << contextMenu
        << "-mnop mnpAbrirVB mnpSelTudo -mnpCompilar whyItem -registerItem -unregisterItem "
           "-mnpSep1 -mnpMarcaTodos -mnpDesmarcaTodos -mnpMarcaDesatualizados -mnpSep2 "
           "-mnpApagar -mnpAtualizar";
    // "parar" is the toolbar's counterpart of mnParar and changes the same way. The separators
    // here have no names and show as "|", with the minus in front once locked.
    QTest::newRow("main toolbar")
        << "Toolbar"
        << "novo abrir salvar | compilaatual compilatudo -parar | sair | profileBox editProfiles"
        << "-novo -abrir -salvar -| -compilaatual -compilatudo parar -| -sair -| -profileBox "
           "-editProfiles";
    QTest::newRow("list toolbar") << "ToolbarFilho"
                                  << "procurar apagar | addallvbp | refresh | sobe desce"
                                  << "-procurar -apagar -| -addallvbp -| -refresh -| -sobe -desce";
}

// The entries in their order, and what a batch leaves of them: Stop only while it runs, the Help
// menu untouched, in the context menu only what a batch allows, and everything as it was once it
// ends, however often locked.
void Tst_commands::entriesAsLaidOutAndLockedByABatch()
{
    QFETCH(QString, container);
    QFETCH(QString, idle);
    QFETCH(QString, batchRunning);
    Window w;
    w.window.Load(QString());
    // The menu bar is reached through its accessor; the other containers are looked up by the
    // object name in the table.
    QWidget* holder = container == "bar" ? static_cast<QWidget*>(w.window.menuBar())
                                         : w.window.findChild<QWidget*>(container);
    QVERIFY(holder);
    // Writes the holder's actions as one line in their order, so a missing, added, moved, enabled
    // or disabled entry shows up as a difference. A disabled entry mnarq reads "-mnarq".
    const auto entries = [holder] {
        QStringList shown;
        for (const QAction* entry : holder->actions()) {
            const QString name = entry->objectName().isEmpty() && entry->isSeparator()
                                     ? QString("|")
                                     : entry->objectName();
            shown.append((entry->isEnabled() ? "" : "-") + name);
        }
        return shown.join(' ');
    };
    QCOMPARE(entries(), idle);
    w.window.sl_Bloqueia();
    QCOMPARE(entries(), batchRunning);
    // Locked a second time on purpose. If the lock stored the current states anew, it would store
    // the locked ones, and the single release that follows would bring back a window with
    // everything still disabled.
    w.window.sl_Bloqueia();
    w.window.sl_Desbloqueia();
    QCOMPARE(entries(), idle);
}

void Tst_commands::keyboardShortcuts_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<bool>("listFocused");
    QTest::addColumn<QString>("effect");

    // A lone Qt::Key is wrapped by hand because the column holds a QKeyCombination; a modifier
    // joined to a key by | already is one.
    QTest::newRow("F5 new") << QKeyCombination(Qt::Key_F5) << false << "rows:0";
    QTest::newRow("Ctrl+N new") << (Qt::CTRL | Qt::Key_N) << false << "rows:0";
    QTest::newRow("Ctrl+O open") << (Qt::CTRL | Qt::Key_O) << false << "dialogs:1";
    QTest::newRow("Ctrl+S save") << (Qt::CTRL | Qt::Key_S) << false << "dialogs:1";
    QTest::newRow("Delete in the list")
        << QKeyCombination(Qt::Key_Delete) << true << "first:/nowhere/p0.vbp";
    // Delete belongs to the list alone. Pressed with the focus elsewhere in the window it must not
    // remove the current row.
    QTest::newRow("Delete elsewhere") << QKeyCombination(Qt::Key_Delete) << false << "nothing";
    // A refresh classifies again: the check mark the test set is gone.
    QTest::newRow("Ctrl+R refresh") << (Qt::CTRL | Qt::Key_R) << false << "checked:0";
    QTest::newRow("Ctrl+R in the list") << (Qt::CTRL | Qt::Key_R) << true << "checked:0";
}

// Each key pressed on the shown window, as a user presses it.
void Tst_commands::keyboardShortcuts()
{
    QFETCH(QKeyCombination, key);
    QFETCH(bool, listFocused);
    QFETCH(QString, effect);
    Window w;
    w.window.Load(QString());
    w.window.show();
    QApplication::setActiveWindow(&w.window);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    // Three rows here instead of the two of CommandWindow: with the middle one current, a deletion
    // leaves p0 and p2, which tells exactly which row went.
    w.addRows(3);
    w.window.model()->setChecked(1, true);
    QTreeView* list = w.window.ui().lstProjetos;
    list->selectionModel()->setCurrentIndex(
        w.window.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The two targets separate the keys that work in the whole window from those that need the
    // list's focus.
    QWidget* target = list;
    if (listFocused) {
        list->setFocus();
    } else {
        // Somewhere else in the window that takes the focus.
        target = w.window.ui().fraProjetos;
        target->setFocusPolicy(Qt::StrongFocus);
        target->setFocus();
    }
    // The key is sent only after the focus has arrived, as a shortcut limited to the list depends
    // on where the focus is at that moment.
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, key.key(), key.keyboardModifiers());

    const ProjectListModel& m = *w.window.model();
    const QString kind = effect.section(':', 0, 0);
    const QString value = effect.section(':', 1);
    const auto checkedRows = [&m] {
        int n = 0;
        for (int i = 0; i < m.count(); ++i)
            n += m.row(i).checked ? 1 : 0;
        return n;
    };
    if (kind == "rows") {
        QCOMPARE(m.count(), value.toInt());
    } else if (kind == "dialogs") {
        QCOMPARE(w.prompts.fileDialogs, value.toInt());
    } else if (kind == "first") {
        // Only the current row went.
        QCOMPARE(tags(m), (QStringList{value, "/nowhere/p2.vbp"}));
    } else if (kind == "checked") {
        // The row count shows that the marks went because of the refresh and not because the rows
        // did.
        QCOMPARE(m.count(), 3);
        QCOMPARE(checkedRows(), value.toInt());
    } else {
        QCOMPARE(m.count(), 3);
        // The one check mark set before the key press must still be there.
        QCOMPARE(checkedRows(), 1);
        QCOMPARE(w.prompts.fileDialogs, 0);
    }
    // Holds for each row of the table: not even starting a new list over three rows may bring up a
    // message.
    QVERIFY(w.prompts.messages.isEmpty());
}

namespace {
// Draws nothing: shows what the style is told to draw for an item, by a plain menu or by one
// of the window's.
template <typename Menu = QMenu> struct MenuItemOption : Menu
{
    // The item is added to this menu too and stays in its own. initStyleOption is a protected
    // member of QMenu, which is why a derived type is needed to call it, and the text it fills in
    // has the label, a tab and the shortcut. The calls go through this-> because the base class
    // depends on the template parameter.
    QString textFor(QAction* item)
    {
        this->addAction(item);
        QStyleOptionMenuItem option;
        this->initStyleOption(&option, item);
        return option.text;
    }
};
} // namespace

void Tst_commands::menusShowTheirShortcuts()
{
    Window w;
    w.window.Load(QString());
    const frmMareldoUi& ui = w.window.ui();
    // The F-keys stay the shortcuts the menu shows; the Ctrl keys come after them.
    const QList<QKeySequence> newKeys{Qt::Key_F5, Qt::CTRL | Qt::Key_N};
    const QList<QKeySequence> openKeys{Qt::Key_F3, Qt::CTRL | Qt::Key_O};
    const QList<QKeySequence> saveKeys{Qt::Key_F2, Qt::CTRL | Qt::Key_S};
    QCOMPARE(ui.mnnovo->shortcuts(), newKeys);
    QCOMPARE(ui.mnabrir->shortcuts(), openKeys);
    QCOMPARE(ui.mnsalvar->shortcuts(), saveKeys);
    MenuItemOption<> menu;
    // A plain QMenu shows an action's first shortcut and no other. New has F5 and Ctrl+N and reads
    // "New\tF5", so the order in the shortcut lists decides what the user sees.
    QCOMPARE(menu.textFor(ui.mnnovo), QString("New\tF5"));
    QCOMPARE(menu.textFor(ui.mncompsel), QString("Build Selected\tCtrl+B"));
    QCOMPARE(menu.textFor(ui.mnDesfazer), QString("Undo\tCtrl+Z"));
    // The list's own keys are told in its context menu.
    QCOMPARE(menu.textFor(ui.mnpApagar), QString("Delete\tDel"));
    QCOMPARE(menu.textFor(ui.mnpAtualizar), QString("Refresh\tCtrl+R"));
    // The texts above were read through the test's own menu, so it is checked separately that the
    // context menu really holds both items.
    QVERIFY(ui.mnpOp->actions().contains(ui.mnpApagar));
    QVERIFY(ui.mnpOp->actions().contains(ui.mnpAtualizar));
}

void Tst_commands::commandsByKeys_data()
{
    // Keys pressed in turn on the window whose second row is current, its list focused.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("effect");

    // Shared by the rows that build p1. Whether it arrives as a message or a question depends on
    // the command, so the kind is put in front in each row.
    const QString buildOne = "/nowhere/p1.vbp: File not found: /nowhere/vb6.exe";
    QTest::newRow("new") << "F5"
                         << "rows:0";
    QTest::newRow("new, Ctrl") << "Ctrl+N"
                               << "rows:0";
    QTest::newRow("open") << "F3"
                          << "dialogs:1";
    QTest::newRow("save") << "F2"
                          << "dialogs:1";
    QTest::newRow("save as") << "Ctrl+Shift+S"
                             << "dialogs:1";
    QTest::newRow("exit") << "Ctrl+Q"
                          << "closed";
    QTest::newRow("build selected") << "Ctrl+B"
                                    << "question:" + buildOne;
    QTest::newRow("build all") << "Ctrl+Shift+B"
                               << "message:/nowhere/p0.vbp: File not found: /nowhere/vb6.exe";
    // Escape is the key for stopping a batch. With none running it must neither do anything to the
    // rows nor close the window.
    QTest::newRow("stop, with no batch") << "Esc"
                                         << "nothing";
    QTest::newRow("last result") << "Ctrl+L"
                                 << "message:There is no result to show yet.";
    QTest::newRow("sort for building") << "Ctrl+T"
                                       << "tags:/nowhere/p0.vbp /nowhere/p1.vbp";
    // Del removes p1, the current row, and Ctrl+Z must bring it back in its old place after p0.
    QTest::newRow("undo") << "Del Ctrl+Z"
                          << "tags:/nowhere/p0.vbp /nowhere/p1.vbp";
    QTest::newRow("configuration") << "Ctrl+,"
                                   << "window:config";
    QTest::newRow("home page") << "Ctrl+Shift+F1"
                               << "address:https://www.example.org/mareldo";
    QTest::newRow("legend") << "F1"
                            << "window:legend";
    QTest::newRow("about") << "Ctrl+F1"
                           << "window:about mareldo@example.org";
    QTest::newRow("open in the development environment")
        << "Ctrl+E"
        << "message:File not found: \"/nowhere/vb6.exe\"";
    QTest::newRow("select all") << "Ctrl+A"
                                << "selected:2";
    // Enter gives the plain message of the context menu's build and not the question that Ctrl+B
    // raises, so the two keys go to different commands.
    QTest::newRow("Enter builds the row") << "Return"
                                          << "message:" + buildOne;
    QTest::newRow("Enter of the keypad") << "Num+Enter"
                                         << "message:" + buildOne;
    // Up makes row 0 current before Return, so the message names p0 although the check mark is
    // still on p1: Enter goes by the current row.
    QTest::newRow("Enter on the other row") << "Up Return"
                                            << "message:/nowhere/p0.vbp: File not found: "
                                               "/nowhere/vb6.exe";
    QTest::newRow("check all") << "Ctrl+M"
                               << "checked:0,1";
    QTest::newRow("uncheck all") << "Ctrl+Shift+M"
                                 << "checked:";
    // The first row is made out of date for it.
    QTest::newRow("check the out of date") << "Ctrl+U"
                                           << "checked:0";
    QTest::newRow("delete") << "Del"
                            << "first:/nowhere/p0.vbp";
    // The value is empty: the mark set on row 1 is gone after the refresh, and no other row has
    // gained one.
    QTest::newRow("refresh") << "Ctrl+R"
                             << "checked:";
    QTest::newRow("add projects") << "Ins"
                                  << "dialogs:1";
    QTest::newRow("add a folder") << "Shift+Ins"
                                  << "dialogs:1";
    // Moving p1 up and, in the next row, moving p0 down end in the same order. The second needs Up
    // first, as the last row has nowhere further down to go.
    QTest::newRow("move up") << "Ctrl+Up"
                             << "tags:/nowhere/p1.vbp /nowhere/p0.vbp";
    QTest::newRow("move down") << "Up Ctrl+Down"
                               << "tags:/nowhere/p1.vbp /nowhere/p0.vbp";

    // Through the menus, keys alone.
    QTest::newRow("F10, first item") << "F10 Down Return"
                                     << "rows:0";
    // Save as is the fourth entry of the File menu and takes four Downs, so F10 has to open the
    // menu with no entry highlighted; the first Down is what lands on New.
    QTest::newRow("F10, Save as") << "F10 Down Down Down Down Return"
                                  << "dialogs:1";
    // Moving on to the next menu with Right highlights its first entry at once, so Return runs
    // Build Selected with no Down before it.
    QTest::newRow("F10, to Actions") << "F10 Right Return"
                                     << "question:" + buildOne;
    // Left from the first menu wraps round to the last one, Help, whose first entry opens the home
    // page.
    QTest::newRow("F10, round to Help") << "F10 Left Return"
                                        << "address:https://www.example.org/mareldo";
    QTest::newRow("F10 twice, Escape") << "F10 Esc Esc"
                                       << "nothing";
    // The first Return opens the highlighted File menu with New already marked, and the second
    // runs it.
    QTest::newRow("Alt alone, Enter opens") << "Alt Return Return"
                                            << "rows:0";
    QTest::newRow("Alt alone, Down opens") << "Alt Down Return"
                                           << "rows:0";
    // Two Rights take the highlight from File to Help and Down opens it on its first entry. Up
    // then wraps to the last entry, mnsobre, which Return runs.
    QTest::newRow("Alt alone, walking") << "Alt Right Right Down Up Return"
                                        << "window:about mareldo@example.org";
    // Ctrl+A selects rows just if Escape has handed the focus back from the menu bar to the list.
    QTest::newRow("Alt alone, Escape") << "Alt Esc Ctrl+A"
                                       << "selected:2";
    // The items added since the old menus keep their access letters.
    QTest::newRow("access letter") << "F10 Right R"
                                   << "message:There is no result to show yet.";
    // The first entry, mnop, is disabled, so Down passes it and stops on mnpAbrirVB. The message
    // is the one Ctrl+E gives.
    QTest::newRow("Shift+F10, first item") << "Shift+F10 Down Return"
                                           << "message:File not found: \"/nowhere/vb6.exe\"";
    // Counted without the disabled mnop: mnpAbrirVB, mnpSelTudo, mnpCompilar. An entry added in
    // front of mnpCompilar calls for another Down here.
    QTest::newRow("Menu key, build this one") << "Menu Down Down Down Return"
                                              << "message:" + buildOne;
    // Once the context menu is closed the list must have the keys again, or Del would not reach
    // it.
    QTest::newRow("context menu, Escape") << "Menu Esc Del"
                                          << "first:/nowhere/p0.vbp";

    // Tab from the list to the buttons beside it; back past the menu bar to the main toolbar's
    // last one.
    QTest::newRow("Tab to add") << "Tab Space"
                                << "dialogs:1";
    QTest::newRow("Tab to delete") << "Tab Tab Space"
                                   << "rows:1";
    // Back past the filter box above the list, to the last button of the main toolbar.
    QTest::newRow("Shift+Tab to exit") << "Shift+Tab Shift+Tab Space"
                                       << "closed";
}

// Every command from the keyboard alone, on the shown window.
void Tst_commands::commandsByKeys()
{
    QFETCH(QString, keys);
    QFETCH(QString, effect);
    KeyWindow w;
    // This row alone needs a different start, with row 0 marked as needing a build. It is
    // recognised by its name in the table, so the two strings must be changed together.
    if (QByteArray(QTest::currentDataTag()) == "check the out of date")
        w.window.model()->setStatusKey(0, StatusKey::Compilavel);
    QVERIFY(w.ready());
    w.press(keys);
    // A failed check inside press returned from press only. Stopping here avoids judging an effect
    // after just some of the keys were sent.
    if (QTest::currentTestFailed())
        return;
    // Menus may close a little after the key that ran their item, so this is waited for before the
    // result is read.
    QTRY_VERIFY(!QApplication::activePopupWidget());
    w.verify(effect);
}

// Each item on the menus tells a key of its own, and each button with no item takes one.
void Tst_commands::everyCommandHasAKeyShown()
{
    Window w;
    w.window.Load(QString());
    const frmMareldoUi& ui = w.window.ui();
    // Built on ShortcutMenu, the window's own kind of menu, and not on QMenu: it shows the whole
    // set of an item's keys where QMenu shows the first.
    MenuItemOption<ShortcutMenu> shown;
    for (QMenu* menu : {ui.mnarq, ui.mnAcoes, ui.mnAjuda, ui.mnpOp}) {
        for (QAction* item : menu->actions()) {
            // A submenu (the recent lists) opens by its access letter; its entries change.
            if (item->isSeparator() || item == ui.mnop || item->menu())
                continue;
            QVERIFY2(!item->shortcuts().isEmpty(), qPrintable(item->objectName()));
            const QString text = shown.textFor(item);
            // The shown text must end in a tab and exactly the text that shortcutText makes for
            // that action, so a key set on the action but missing on the menu is found.
            QVERIFY2(text.endsWith('\t' + ShortcutMenu::shortcutText(*item)), qPrintable(text));
        }
    }
    // These buttons of the list's toolbar have no entry in the four menus walked above, so their
    // keys are looked for on the buttons themselves.
    for (const char* key : {"procurar", "addallvbp", "sobe", "desce"})
        QVERIFY2(!frmMareldoUi::button(ui.ToolbarFilho, key)->shortcuts().isEmpty(), key);
    // Shows the difference to a plain menu: both keys of the item are listed, joined by a comma.
    QCOMPARE(shown.textFor(ui.mnpCompilar), QString("Build this project\tReturn, Enter"));
    QCOMPARE(shown.textFor(ui.mnSair), QString("Exit\tCtrl+Q"));
}

// No key runs two commands: each is given once, in the window or in the list.
void Tst_commands::keysOfOneCommandOnly()
{
    Window w;
    w.window.Load(QString());
    const frmMareldoUi& ui = w.window.ui();
    // Maps each key to the object name of the entry that was first seen with it.
    QMap<QKeySequence, QString> owner;
    QList<QAction*> entries;
    // The element type is spelled out because a list that mixes QMenu and QToolBar pointers has no
    // common type the compiler could deduce.
    for (QWidget* holder : std::initializer_list<QWidget*>{ui.mnarq, ui.mnAcoes, ui.mnAjuda,
                                                           ui.mnpOp, ui.Toolbar, ui.ToolbarFilho})
        entries.append(holder->actions());
    for (const QAction* entry : entries) {
        for (const QKeySequence& key : entry->shortcuts()) {
            // Meeting a key again is allowed as long as the entry has the same name, as when one
            // action sits in two of the holders. A different name means that two commands claim
            // the key.
            QVERIFY2(!owner.contains(key) || owner[key] == entry->objectName(),
                     qPrintable(key.toString() + ": " + owner[key] + ", " + entry->objectName()));
            owner[key] = entry->objectName();
        }
    }
    // The menu bar's own keys are no command's.
    QVERIFY(!owner.contains(QKeySequence(Qt::Key_F10)));
    QVERIFY(!owner.contains(QKeySequence(Qt::SHIFT | Qt::Key_F10)));
}

// A running batch locks the row's build as it locks the menu's item: Enter builds nothing.
void Tst_commands::enterRefusedDuringABatch()
{
    KeyWindow w;
    QVERIFY(w.ready());
    // The lock is set directly instead of starting a batch, since no compiler is there to keep one
    // running.
    w.window.sl_Bloqueia();
    w.press("Return");
    w.press("Num+Enter");
    w.verify("nothing");
    w.window.sl_Desbloqueia();
    // The same key after the release shows that the silence before came from the lock and not from
    // a key that went astray. Exactly one message is accepted, so the two locked presses cannot
    // have left one behind.
    w.press("Return");
    w.verify("message:/nowhere/p1.vbp: File not found: /nowhere/vb6.exe");
}

// Ctrl+I tells why the current row is stale, even after the menu was open on a row without
// reasons, which disabled its item there.
void Tst_commands::whyByKey()
{
    Window w;
    w.window.Load(QString());
    w.window.show();
    QApplication::setActiveWindow(&w.window);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    // Row 0 is added without being analysed and has no reasons; the project analysed next becomes
    // row 1 and has some. The test needs one row of each kind.
    w.addRows(1);
    w.window.sl_AnalisaProjeto(w.writeProject("Velho", "x\r\n", T + 10));
    QTreeView* list = w.window.ui().lstProjetos;
    const ProjectListModel& model = *w.window.model();
    QVERIFY(!model.row(1).reasons.isEmpty());
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    list->setCurrentIndex(model.index(0, 0));
    QTest::keyClick(list, Qt::Key_Menu);
    QTRY_VERIFY(w.window.ui().mnpOp->isVisible());
    QVERIFY(!w.window.ui().whyItem->isEnabled());
    QTest::keyClick(w.window.ui().mnpOp, Qt::Key_Escape);
    QTRY_VERIFY(!w.window.ui().mnpOp->isVisible());
    // The current row still has no reasons, so the key must stay silent here.
    QTest::keyClick(list, Qt::Key_I, Qt::ControlModifier);
    QVERIFY(w.prompts.messages.isEmpty());
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), 1);
    QTest::keyClick(list, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(w.prompts.messages.size(), 1);
    QVERIFY(w.prompts.messages[0].text.startsWith(model.row(1).path + "\n\n• "));
}

void Tst_commands::menuBarFromTheKeyboard_data()
{
    QTest::addColumn<bool>("batchRunning");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("open");        // the menu shown, "" for none
    QTest::addColumn<QString>("highlighted"); // the bar's active menu, "" for none
    QTest::addColumn<bool>("barFocused");

    // F10 opens the menu itself: it is highlighted on the bar, but the bar does not take the
    // focus.
    QTest::newRow("F10") << false << "F10"
                         << "mnarq"
                         << "mnarq" << false;
    QTest::newRow("F10, Right") << false << "F10 Right"
                                << "mnAcoes"
                                << "mnAcoes" << false;
    // The File menu is locked by a batch: F10 opens the first one left.
    QTest::newRow("F10 in a batch") << true << "F10"
                                    << "mnAcoes"
                                    << "mnAcoes" << false;
    // Alt alone highlights File without opening it and moves the focus to the bar, which is what
    // lets the arrow keys walk along it.
    QTest::newRow("Alt alone") << false << "Alt"
                               << ""
                               << "mnarq" << true;
    QTest::newRow("Alt alone, Right") << false << "Alt Right"
                                      << ""
                                      << "mnAcoes" << true;
    QTest::newRow("Alt alone, Left round") << false << "Alt Left"
                                           << ""
                                           << "mnAjuda" << true;
    // A second Alt undoes the first: no highlight is left and the bar gives the focus up.
    QTest::newRow("Alt alone twice") << false << "Alt Alt"
                                     << ""
                                     << "" << false;
    QTest::newRow("Alt alone, Escape") << false << "Alt Esc"
                                       << ""
                                       << "" << false;
    // The bar highlights its first menu, locked or not, and walks on from there.
    QTest::newRow("Alt alone in a batch") << true << "Alt"
                                          << ""
                                          << "mnarq" << true;
    QTest::newRow("Alt alone in a batch, Right") << true << "Alt Right"
                                                 << ""
                                                 << "mnAcoes" << true;
    QTest::newRow("Shift+F10") << false << "Shift+F10"
                               << "mnpOp"
                               << "" << false;
    QTest::newRow("Menu key") << false << "Menu"
                              << "mnpOp"
                              << "" << false;
    // The context menu opens during a batch as well, as some of its entries stay usable.
    QTest::newRow("Shift+F10 in a batch") << true << "Shift+F10"
                                          << "mnpOp"
                                          << "" << false;
}

// What each key opens or highlights, and where the focus goes.
void Tst_commands::menuBarFromTheKeyboard()
{
    QFETCH(bool, batchRunning);
    QFETCH(QString, keys);
    QFETCH(QString, open);
    QFETCH(QString, highlighted);
    QFETCH(bool, barFocused);
    KeyWindow w;
    QVERIFY(w.ready());
    // Locked after ready, so the window is active and the list has the focus when the batch state
    // begins.
    if (batchRunning)
        w.window.sl_Bloqueia();
    w.press(keys);
    QMenuBar* bar = w.window.menuBar();
    if (open.isEmpty()) {
        QVERIFY(!QApplication::activePopupWidget());
    } else {
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(QApplication::activePopupWidget()->objectName(), open);
    }
    // The bar has no active action when nothing is highlighted; that is read as an empty name,
    // matching the "" of the table.
    QCOMPARE(bar->activeAction() ? bar->activeAction()->objectName() : QString(), highlighted);
    QCOMPARE(bar->hasFocus(), barFocused);
    if (open == "mnpOp") {
        // Where the right button on the current row's first cell opens it.
        QTreeView* list = w.window.ui().lstProjetos;
        // Opened by key, the menu has no mouse position to go by. It must appear one row height in
        // from the left edge of the current row's first cell, at half its height, put through the
        // same conversion a right click uses.
        QCOMPARE(list->currentIndex().row(), 1);
        const QRect cell = list->visualRect(w.window.model()->index(1, 0));
        const QPoint at(cell.left() + cell.height(), cell.center().y());
        QCOMPARE(w.window.ui().mnpOp->pos(),
                 w.window.mapToGlobal(w.window.contextMenuPosition(at)));
    }
    // A menu left open would be the active popup, so it is closed before the window goes.
    if (QApplication::activePopupWidget())
        QApplication::activePopupWidget()->close();
}

namespace {
// A style whose menu bars take nothing from Alt alone.
struct NoAltKeyStyle : QProxyStyle
{
    // Based on Fusion, so the drawing and all other hints stay as in the other tests and this one
    // answer is the sole difference.
    NoAltKeyStyle() : QProxyStyle(QStringLiteral("Fusion")) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        // QMenuBar asks for this hint to decide whether Alt alone moves to it. With 0 it leaves
        // the key alone, and the window has to do the highlighting itself.
        return hint == SH_MenuBar_AltKeyNavigation
                   ? 0
                   : QProxyStyle::styleHint(hint, option, widget, returned);
    }
};
} // namespace

void Tst_commands::altAloneWhateverTheStyle()
{
    // Set before the window is built, so its widgets meet this style from the start. The
    // application takes ownership of the style object, so it is not deleted here.
    QApplication::setStyle(new NoAltKeyStyle);
    // Runs even when a failed check returns early. It is declared before the window and therefore
    // acts after the window is destroyed, and the tests that follow get Fusion again.
    const auto fusionAgain = qScopeGuard([] { QApplication::setStyle(QStringLiteral("Fusion")); });
    QVERIFY(!QApplication::style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation));
    KeyWindow w;
    QVERIFY(w.ready());
    w.press("Alt Right");
    QMenuBar* bar = w.window.menuBar();
    QVERIFY(bar->hasFocus());
    QCOMPARE(bar->activeAction(), w.window.ui().mnAcoes->menuAction());
    // The first Return opens the Actions menu on its first entry and the second runs it, the same
    // path as under the usual style.
    w.press("Return Return");
    w.verify("question:/nowhere/p1.vbp: File not found: /nowhere/vb6.exe");
}

// Shown, the window's keys go to the list, though the toolbars' buttons come first in the Tab
// chain; Tab goes on to the buttons beside it.
void Tst_commands::listHasTheKeysAtStart()
{
    // Built on Window and not on KeyWindow, whose ready would put the focus on the list and so
    // hide the very thing tested.
    Window w;
    w.window.Load(QString());
    w.window.show();
    QApplication::setActiveWindow(&w.window);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QTRY_COMPARE(QApplication::focusWidget(), w.window.ui().lstProjetos);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QToolBar* side = w.window.ui().ToolbarFilho;
    // A toolbar wraps each action in a button of its own, and that button is what takes the focus,
    // so the action is translated to its widget before comparing.
    QCOMPARE(QApplication::focusWidget(),
             side->widgetForAction(frmMareldoUi::button(side, "procurar")));
}

// The menu Alt alone highlights is drawn so, as the one the mouse is over would be.
void Tst_commands::barShowsTheMenuAltHighlights()
{
    KeyWindow w;
    QVERIFY(w.ready());
    QMenuBar* bar = w.window.menuBar();
    const QRect file = bar->actionGeometry(w.window.ui().mnarq->menuAction());
    // Draws just the area of the File title and counts the pixels in the palette's highlight
    // colour. More than a third is enough, since the letters and edges have other colours: an area
    // of 40 by 20 needs at least 267 of its 800 pixels. Size and count are taken from the same
    // image, so display scaling does not matter.
    const auto highlighted = [bar, &file] {
        const QImage shown = bar->grab(file).toImage();
        const QRgb mark = bar->palette().color(QPalette::Highlight).rgb();
        int n = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                n += shown.pixel(x, y) == mark ? 1 : 0;
        }
        return n > shown.width() * shown.height() / 3;
    };
    // Checked before the key as well, because a bar already painted in that colour would make the
    // later check worthless.
    QVERIFY(!highlighted());
    w.press("Alt");
    QCOMPARE(bar->activeAction(), w.window.ui().mnarq->menuAction());
    QVERIFY(highlighted());
    w.press("Esc");
    QVERIFY(!highlighted());
}

void Tst_commands::statusTextAfterCommands()
{
    // Only the main toolbar empties the status text, whatever its key did.
    Window w;
    w.window.Load(QString());
    // Set on the panel directly, so whatever remains or vanishes below is the doing of the command
    // called after it.
    w.window.ui().statusTextPanel->setText("left by a command");
    w.window.ui().mnnovo->trigger();
    QCOMPARE(w.window.statusText(), QString("left by a command"));
    w.window.ToolbarFilho_ButtonClick(frmMareldoUi::button(w.window.ui().ToolbarFilho, "refresh"));
    QCOMPARE(w.window.statusText(), QString("left by a command"));
    // Carries a name no button has. The text goes nevertheless, so the emptying does not depend on
    // a command being found.
    QAction unknown;
    unknown.setObjectName("nada");
    w.window.Toolbar_ButtonClick(&unknown);
    QCOMPARE(w.window.statusText(), QString());
}

void Tst_commands::menus()
{
    Window w;
    w.window.Load(QString());
    const frmMareldoUi& ui = w.window.ui();
    ui.mnsobre->trigger();
    ui.mnLegenda->trigger();
    ui.mnHP->trigger();
    // A title no language uses. It can return to "File" only if closing the configuration window
    // applies the texts again.
    ui.mnarq->setTitle("changed");
    ui.mnconf->trigger(); // the texts are applied again when the window closes
    QCOMPARE(w.prompts.windows, (QStringList{"about mareldo@example.org", "legend", "config"}));
    QCOMPARE(w.prompts.addresses, QStringList{"https://www.example.org/mareldo"});
    QCOMPARE(ui.mnarq->title(), QString("File"));
    QVERIFY(!ui.mnop->isEnabled());
    // The addresses are settings of their own.
    w.settings.setValue("Enderecos/HomePage", "https://intranet/vb");
    // The setting was changed after Load, so the item has to read the address when it is triggered
    // instead of keeping the one from the start.
    ui.mnHP->trigger();
    QCOMPARE(w.prompts.addresses.last(), QString("https://intranet/vb"));
}

void Tst_commands::contextMenuOnRightRelease()
{
    Window w;
    w.window.Load(QString());
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QWidget* viewport = w.window.ui().lstProjetos->viewport();
    QMenu* menu = w.window.ui().mnpOp;
    // Releasing the left button at the same place must not open the menu.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(20, 30));
    QVERIFY(!menu->isVisible());
    // Over an empty list, with Ctrl held: still the menu.
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::ControlModifier, QPoint(20, 30));
    QTRY_VERIFY(menu->isVisible());
    // contextMenuPosition takes a point in the list's viewport, as the mouse event gives it, and
    // returns one in the window.
    const QPoint expected = w.window.mapToGlobal(w.window.contextMenuPosition(QPoint(20, 30)));
    QCOMPARE(menu->pos(), expected);
    menu->hide();
    // Left + x, Top + y + 300 twips below the menu bar.
    const QPoint list = w.window.ui().lstProjetos->pos();
    // The viewport lies inside the list, below the header, so its points are shifted before the
    // list's own position is added. The remaining 300 twips, each 1/1440 of an inch, come to 20
    // pixels at 96 dots per inch.
    const QPoint inList = viewport->mapTo(w.window.ui().lstProjetos, QPoint(20, 30));
    QCOMPARE(w.window.contextMenuPosition(QPoint(20, 30)),
             QPoint(list.x() + inList.x(),
                    w.window.menuBar()->height() + list.y() + inList.y() + w.pixels(300)));
}

void Tst_commands::aboutWindow()
{
    // The title stays Portuguese although init has set an English locale. The next line shows that
    // each part of the version is written as a number: "2.01.10" loses the leading zero and
    // becomes 2.1.10.
    QCOMPARE(frmAbout::titleFor("1.0.8"), QString("Sobre...  V. 1.0.8"));
    QCOMPARE(frmAbout::titleFor("2.01.10"), QString("Sobre...  V. 2.1.10"));
    for (const QLocale& locale :
         {QLocale(QLocale::English), QLocale(QLocale::Portuguese, QLocale::Brazil)}) {
        QLocale::setDefault(locale);
        frmAbout about("team@example.org");
        QCOMPARE(about.windowTitle(), frmAbout::titleFor(MARELDO_VERSION));
        // The title bar has no close button, so the OK button and the keys tried below are the
        // ways out.
        QVERIFY(!(about.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(about.rtbMSG()->toPlainText().contains("Visual Basic 6"));
        QCOMPARE(about.lbl()->text(), QString("team@example.org"));
        QCOMPARE(about.lbl()->cursor().shape(), Qt::PointingHandCursor);
        // The click is followed through the signal, which carries the address with "mailto:" in
        // front, so the test starts no mail program.
        QSignalSpy mail(&about, &frmAbout::mailRequested);
        QTest::mouseClick(about.lbl(), Qt::LeftButton);
        QCOMPARE(mail.size(), 1);
        QCOMPARE(mail[0][0].toString(), QString("mailto:team@example.org"));
        QVERIFY(about.cmdOK()->isDefault());
    }
    // Enter and Esc both close it.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // A new window for each key, as the first one has been closed by its key.
        frmAbout about("x@example.org");
        about.show();
        QTest::keyClick(&about, key);
        QVERIFY(!about.isVisible());
    }
}

void Tst_commands::legendWindow_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << QLocale(QLocale::English) << "Legend";
    QTest::newRow("Portuguese") << QLocale(QLocale::Portuguese, QLocale::Brazil) << "Legenda";
}

void Tst_commands::legendWindow()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, title);
    QLocale::setDefault(locale);
    frmLegenda legend;
    QCOMPARE(legend.windowTitle(), title);
    const QString text = legend.rtbLegenda()->toPlainText();
    // One set of texts serves both languages: just the title changes with the locale, and the rows
    // stay Portuguese.
    const QStringList rows = {"Img.",
                              "Descrição",
                              "Não foi possível verificar o projeto.",
                              "Projeto precisa ser compilado.",
                              "Erro ao compilar.",
                              "Compilando.",
                              "Compilado com sucesso.",
                              "Não é necessário re-compilar."};
    // Each search starts where the row before ended, so the texts must come in this order. A
    // missing text gives -1, which is below the starting point and fails as well.
    qsizetype at = 0;
    for (const QString& row : rows) {
        const qsizetype found = text.indexOf(row, at);
        QVERIFY2(found >= at, qPrintable(row));
        at = found + row.size();
    }
    // The same pictures as the rows, in the same order.
    const QString html = legend.rtbLegenda()->toHtml();
    qsizetype picture = 0;
    for (const char* key :
         {"nao_verificado", "compilavel", "erro", "compilando", "ok", "nao_prec_compilar"}) {
        // Searched in the HTML because the plain text does not name the pictures. Moving one
        // character past each find keeps the order strict.
        const qsizetype found = html.indexOf(QString(":/images/status/%1.png").arg(key), picture);
        QVERIFY2(found >= picture, key);
        picture = found + 1;
    }
    // A name in the HTML proves nothing about the picture itself, so one of them is fetched from
    // the document to show that the resource can be loaded.
    QVERIFY(!legend.rtbLegenda()
                 ->document()
                 ->resource(QTextDocument::ImageResource, QUrl(":/images/status/ok.png"))
                 .isNull());
}

void Tst_commands::legendFitsWithTheUndecidedRow_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("undecided");
    QTest::newRow("English") << QLocale(QLocale::English)
                             << "Undecided: the build's result could not be decided.";
    QTest::newRow("Portuguese") << QLocale(QLocale::Portuguese, QLocale::Brazil)
                                << QString::fromUtf8(
                                       "Indeciso: o resultado da compilação não foi decidido.");
}

void Tst_commands::legendFitsWithTheUndecidedRow()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, undecided);
    QLocale::setDefault(locale);
    frmLegenda legend;
    QTextBrowser* browser = legend.rtbLegenda();
    // The heading, the six pictures and the row that has none.
    const QTextFrame* root = browser->document()->rootFrame();
    // Walks the top level of the document up to its first table. The iterator also stops at plain
    // text blocks, where the current frame is null and the cast gives null, so the loop moves on.
    const QTextTable* table = nullptr;
    for (auto it = root->begin(); !it.atEnd() && !table; ++it)
        table = qobject_cast<const QTextTable*>(it.currentFrame());
    QVERIFY(table);
    // One heading, six pictures and the undecided row make eight, which is why the cells read
    // below are in row 7.
    QCOMPARE(table->rows(), 8);
    const QTextTableCell picture = table->cellAt(7, 0);
    QCOMPARE(browser->document()->toPlainText().count(undecided), 1);
    // A cell has no accessor for its text, so a cursor selects from its first to its last position
    // and the selection is read.
    QTextCursor text = table->cellAt(7, 1).firstCursorPosition();
    text.setPosition(table->cellAt(7, 1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    QCOMPARE(text.selectedText(), undecided);
    // A picture would appear in the selection as a placeholder character, so an empty text
    // excludes pictures as well as words.
    QTextCursor empty = picture.firstCursorPosition();
    empty.setPosition(picture.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    QCOMPARE(empty.selectedText(), QString()); // no picture, no text
    // Nothing is cut off: no scroll bar has anything to scroll, the text lies inside the window.
    legend.show();
    QVERIFY(QTest::qWaitForWindowExposed(&legend));
    QVERIFY(legend.rect().contains(browser->geometry()));
#ifdef Q_OS_WIN
    // The Windows build's fonts on the small offscreen screen of the tests leave a few pixels to
    // scroll; test_framedwindow checks the fit on a real screen.
    QSKIP("the fit is checked under a window manager");
#endif
    QCOMPARE(browser->verticalScrollBar()->maximum(), 0);
    QCOMPARE(browser->horizontalScrollBar()->maximum(), 0);
}

void Tst_commands::configWindow()
{
    // Set before the configuration window is built, as its texts are expected in the language of
    // that moment.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Window w;
    frmConfig config(w.settings);
    QCOMPARE(config.windowTitle(), QString("Configurações"));
    QCOMPARE(config.lblIdioma()->text(), QString("O idioma será detectado automaticamente."));
    QCOMPARE(config.cmdCanc()->text(), QString("Cancelar"));
    // The language is detected and not chosen: the box holds three entries but is disabled with
    // none current, and so shows its placeholder.
    QVERIFY(!config.Combo1()->isEnabled());
    QCOMPARE(config.Combo1()->currentText(), QString());
    QCOMPARE(config.Combo1()->placeholderText(), QString("Selecione Idioma"));
    QCOMPARE(config.Combo1()->count(), 3);
    QCOMPARE(config.Combo1()->itemText(0), QString("Português - Brasil"));
    QCOMPARE(config.cmdOK()->text(), QString("&Ok"));
    config.show();
    QTest::mouseClick(config.cmdCanc(), Qt::LeftButton);
    QVERIFY(!config.isVisible());
}

void Tst_commands::configSavesTheExactCheck()
{
    // OK saves the check box, Cancel leaves the setting as it was; each showing reads it again.
    Window w;
    // English comes last and stays the default locale for the rest of this test.
    for (const QLocale& locale : {QLocale(QLocale::Portuguese, QLocale::Brazil),
                                  QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(locale);
        frmConfig config(w.settings);
        QVERIFY(!config.exactCheck()->isChecked());
        QCOMPARE(config.exactCheck()->text(),
                 locale.language() == QLocale::Portuguese
                     ? QString("Verificação exata (pelo conteúdo; estado ao lado da lista)")
                     : QString("Exact check (by content; state file beside the list)"));
    }
    {
        // Each window lives in a block of its own, so the next one is built anew and has to take
        // its state from the settings.
        frmConfig config(w.settings);
        config.show();
        config.exactCheck()->setChecked(true);
        QTest::mouseClick(config.cmdCanc(), Qt::LeftButton);
    }
    QVERIFY(!ExactCheckSetting(w.settings).isOn());
    {
        frmConfig config(w.settings);
        config.show();
        QVERIFY(config.cmdOK()->isEnabled());
        QTest::mouseClick(config.exactCheck(), Qt::LeftButton);
        QTest::mouseClick(config.cmdOK(), Qt::LeftButton);
        QVERIFY(!config.isVisible());
    }
    // Read back from the file, as the next start of the program reads it.
    QSettings again(w.settings.fileName(), QSettings::IniFormat);
    QVERIFY(ExactCheckSetting(again).isOn());
    QVERIFY(frmConfig(again).exactCheck()->isChecked());
    {
        // Switching off has to be saved too, and not merely leave the earlier "on" in place.
        frmConfig config(w.settings);
        config.show();
        config.exactCheck()->setChecked(false);
        QTest::mouseClick(config.cmdOK(), Qt::LeftButton);
    }
    QVERIFY(!ExactCheckSetting(w.settings).isOn());
}

void Tst_commands::configSavesTheDialogGrace()
{
    // Five seconds until the user says otherwise; typed with the keys and saved by OK, left as
    // it was by Cancel, and read by the window's builds.
    Window w;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Found by object name, as the label has no accessor here. The & marks the letter that jumps
    // to the field.
    QCOMPARE(frmConfig(w.settings).findChild<QLabel*>("lblDialogGrace")->text(),
             QString("Segundos que um diálogo do compilador pode ficar aberto antes de a "
                     "compilação ser &encerrada:"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(frmConfig(w.settings).dialogGrace()->value(), 5);
    QCOMPARE(w.window.dialogGrace(), std::chrono::milliseconds(5000));
    {
        frmConfig config(w.settings);
        config.show();
        config.dialogGrace()->setFocus();
        // Selecting the content first makes the typed 12 replace the 5 instead of being added to
        // it.
        config.dialogGrace()->selectAll();
        QTest::keyClicks(config.dialogGrace(), "12");
        QTest::mouseClick(config.cmdCanc(), Qt::LeftButton);
    }
    QCOMPARE(DialogGraceSetting(w.settings).seconds(), 5);
    {
        frmConfig config(w.settings);
        config.show();
        config.dialogGrace()->setFocus();
        config.dialogGrace()->selectAll();
        QTest::keyClicks(config.dialogGrace(), "12");
        QTest::mouseClick(config.cmdOK(), Qt::LeftButton);
    }
    QSettings again(w.settings.fileName(), QSettings::IniFormat);
    QCOMPARE(DialogGraceSetting(again).seconds(), 12);
    // The main window was built before the value was saved and still returns 12 seconds, so it
    // reads the setting when asked instead of keeping a copy.
    QCOMPARE(w.window.dialogGrace(), std::chrono::milliseconds(12'000));
    // A value edited by hand that the box could not show is not taken.
    for (const char* stored : {"-1", "1000000", "soon"}) {
        w.settings.setValue("Build/DialogGrace", stored);
        // The answer is the default of 5, neither the 12 saved before nor the nearest value the
        // box would allow. It covers a number too small, one too large and a text that is no
        // number.
        QCOMPARE(DialogGraceSetting(w.settings).seconds(), 5);
    }
}

void Tst_commands::configSavesTheBuildSettings()
{
    // Unattended batches, the compiler and the limit: off, none chosen and 1000.05 s until the
    // user says otherwise; saved by OK, left as they were by Cancel, read back from the file.
    Window w;
    EnvironmentGuard vb6("MARELDO_VB6");
    // A compiler set in the environment of the machine running the tests would show the override
    // line and fail the checks that expect it hidden.
    vb6.unset();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    {
        const frmConfig config(w.settings);
        QCOMPARE(config.unattended()->text(),
                 QString("&Não parar uma compilação em lote por mensagens"));
        QCOMPARE(config.compilerMissing()->text(),
                 QString("Não há arquivo neste caminho: as compilações vão falhar."));
        QCOMPARE(config.findChild<QLabel*>("lblTimeLimit")->text(),
                 QString("&Tempo limite de uma compilação:"));
    }
    // Needed for more than the labels: "12.5" is typed into the limit further down, and under the
    // Brazilian locale the decimal sign would be a comma.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A real file in the fixture's folder, so that choosing it clears the warning about a missing
    // compiler. Its content is never run.
    const QString compiler = w.fx.write("VB98/vb6.exe", "MZ");
    {
        // Given the scripted dialogs, so the button that chooses the compiler gets a prepared
        // answer instead of opening a real file dialog.
        frmConfig config(w.settings, &w.prompts);
        config.show();
        QVERIFY(!config.unattended()->isChecked());
        QCOMPARE(config.compilerPath()->text(), QString());
        QCOMPARE(config.timeLimit()->value(), 1000.05);
        // Nothing chosen is no mistake, and nothing overrides it.
        QVERIFY(!config.compilerMissing()->isVisible());
        QVERIFY(!config.compilerOverridden()->isVisible());
        // A path with no file says so under the field, as it is typed.
        QTest::keyClicks(config.compilerPath(), w.fx.path("VB98/vb7.exe"));
        QVERIFY(config.compilerMissing()->isVisible());
        // The chooser starts at what the field holds and fills it.
        w.prompts.fileAnswers = {compiler};
        QTest::mouseClick(config.chooseCompiler(), Qt::LeftButton);
        QCOMPARE(w.prompts.dialogStartNames, QStringList{w.fx.path("VB98/vb7.exe")});
        // The chosen path is shown with the platform's own separators, so the expected text is
        // converted in the same way.
        QCOMPARE(config.compilerPath()->text(), QDir::toNativeSeparators(compiler));
        QVERIFY(!config.compilerMissing()->isVisible());
        QTest::mouseClick(config.unattended(), Qt::LeftButton);
        config.timeLimit()->setValue(12.5);
        QTest::mouseClick(config.cmdCanc(), Qt::LeftButton);
    }
    // All three fields were changed before Cancel, and each must still read as its default. The
    // limit of 1000.05 seconds is 1'000'050 milliseconds.
    QVERIFY(!UnattendedSetting(w.settings).isOn());
    QCOMPARE(CompilerPathSetting(w.settings).path(), QString());
    QCOMPARE(TimeLimitSetting(w.settings).limit(), std::chrono::milliseconds(1'000'050));
    {
        frmConfig config(w.settings, &w.prompts);
        config.show();
        QTest::keyClicks(config.compilerPath(), compiler);
        QTest::mouseClick(config.unattended(), Qt::LeftButton);
        config.timeLimit()->setFocus();
        config.timeLimit()->selectAll();
        QTest::keyClicks(config.timeLimit(), "12.5");
        QTest::mouseClick(config.cmdOK(), Qt::LeftButton);
    }
    QSettings again(w.settings.fileName(), QSettings::IniFormat);
    QVERIFY(UnattendedSetting(again).isOn());
    // The main window is asked too, since its builds go by this setting and it was open while the
    // value was saved.
    QVERIFY(w.window.unattended());
    QCOMPARE(CompilerPathSetting(again).path(), compiler);
    QCOMPARE(TimeLimitSetting(again).limit(), std::chrono::milliseconds(12'500));
    {
        const frmConfig config(again);
        QVERIFY(config.unattended()->isChecked());
        QCOMPARE(config.compilerPath()->text(), compiler);
        QCOMPARE(config.timeLimit()->value(), 12.5);
    }
    // MARELDO_VB6 wins, and the window says so beside the field; a path too long for the line
    // keeps its start and the program's name, and the tip has it whole.
    const QString shortPath = QStringLiteral("C:\\VB98\\VB6.EXE");
    // A folder name of 120 letters makes the path too long for the line in ordinary fonts, while
    // the short path is meant to fit.
    const QString deep = w.fx.path(QString(120, 'd') + "/vb6.exe");
    for (const QString& overriding : {shortPath, deep}) {
        // Set before the window of this pass is built, so that it finds the variable already in
        // place.
        vb6.set(overriding);
        frmConfig config(w.settings);
        config.show();
        const QLabel* said = config.compilerOverridden();
        QVERIFY(said->isVisible());
        QCOMPARE(said->toolTip(), overriding);
        const QFontMetrics metrics = said->fontMetrics();
        // Measured in the label's own font: whatever was cut, the text must fit the width the
        // label really has.
        QVERIFY2(metrics.horizontalAdvance(said->text()) <= said->width(),
                 qPrintable(QStringLiteral("%1 wide in %2: %3")
                                .arg(metrics.horizontalAdvance(said->text()))
                                .arg(said->width())
                                .arg(said->text())));
        const QString whole = "MARELDO_VB6 is set and is used instead: " + overriding;
        // Whether the sentence fits depends on the fonts of the machine, so the test measures it
        // and picks the matching expectation. A sentence that fits must be shown uncut.
        if (metrics.horizontalAdvance(whole) <= said->width()) {
            QCOMPARE(said->text(), whole);
            continue;
        }
        // Cut in the middle: the program's name stays, and the sentence where it fits.
        QVERIFY2(said->text().contains(QChar(0x2026)), qPrintable(said->text()));
        // The last seven characters are the program's name, "vb6.exe" for the long path.
        QVERIFY2(said->text().endsWith(overriding.right(7)), qPrintable(said->text()));
        // The start of the sentence is required only where it fits together with two characters of
        // the path, the ellipsis and the program's name. In a wider font the cut may fall inside
        // the sentence.
        if (metrics.horizontalAdvance(
                "MARELDO_VB6 is set and is used instead: " + overriding.left(2) + QChar(0x2026) +
                "vb6.exe") <= said->width())
            QVERIFY2(said->text().startsWith("MARELDO_VB6 is set and is used instead: " +
                                             overriding.left(2)),
                     qPrintable(said->text()));
    }
    // A value edited by hand that the box could not show is not taken.
    for (const char* stored : {"0", "100000", "soon"}) {
        w.settings.setValue("Build/TimeLimit", stored);
        // As with the dialog grace, an unusable value gives the default, not the 12.5 saved
        // earlier in this test.
        QCOMPARE(TimeLimitSetting(w.settings).seconds(), 1000.05);
    }
}

// The status picture's tip and the "Why?" box of rows the analysis made, in both languages: the
// sentence of each source ({src} its path, {exe} the compiled file's, {src-time} and {exe-time}
// their times), and what the tip says of the sources past its tenth.
void Tst_commands::whyTexts_data()
{
    // The project column does more than name a folder: whyTexts decides by it how many sources to
    // write, how old they are and whether a compiled file exists.
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("more");

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
    QTest::newRow("stale, English")
        << english << "Velho"
        << "Source newer than the compiled file: {src} ({src-time} > {exe-time})"
        << "";
    QTest::newRow("stale, Portuguese")
        << portuguese << "Velho"
        << "Arquivo-fonte mais novo que o arquivo compilado: {src} ({src-time} > {exe-time})"
        << "";
    QTest::newRow("current, English") << english << "Novo"
                                      << "Up to date; newest input: {src} ({src-time})"
                                      << "";
    QTest::newRow("current, Portuguese") << portuguese << "Novo"
                                         << "Atualizado; entrada mais recente: {src} ({src-time})"
                                         << "";
    QTest::newRow("never built, English") << english << "Nunca"
                                          << "The compiled file is missing: {exe}"
                                          << "";
    QTest::newRow("never built, Portuguese") << portuguese << "Nunca"
                                             << "O arquivo compilado não existe: {exe}"
                                             << "";
    // Twelve sources against a tip that lists ten leave the "2 more" of the last column.
    QTest::newRow("twelve stale sources, English")
        << english << "Muitos"
        << "Source newer than the compiled file: {src} ({src-time} > {exe-time})"
        << "and 2 more";
    QTest::newRow("twelve stale sources, Portuguese")
        << portuguese << "Muitos"
        << "Arquivo-fonte mais novo que o arquivo compilado: {src} ({src-time} > {exe-time})"
        << "e mais 2";
}

void Tst_commands::whyTexts()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, project);
    QFETCH(QString, sentence);
    QFETCH(QString, more);
    QLocale::setDefault(locale);
    Window w;
    w.window.Load(QString());
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // Sources written at T + 20 against a compiled file of T + 10, or at T + 5 for a current one.
    const qint64 sourceTime = project == "Novo" ? T + 5 : T + 20;
    // Twelve is past the ten the tip lists, so this project alone exercises the shortened form.
    const int sources = project == "Muitos" ? 12 : 1;
    // A minimal project file: its type, the name of the compiled file, and one Module line per
    // source, such as "Module=m0; m0.bas", with the path relative to the project's folder.
    QByteArray vbp = "Type=Exe\r\nExeName32=\"" + project.toUtf8() + ".exe\"\r\n";
    QStringList sourcePaths;
    for (int i = 0; i < sources; ++i) {
        sourcePaths.append(
            w.fx.write(QString("%1/m%2.bas").arg(project).arg(i), "x\r\n", sourceTime));
        vbp += "Module=m" + QByteArray::number(i) + "; m" + QByteArray::number(i) + ".bas\r\n";
    }
    const QString exe = w.fx.path(project + "/" + project + ".exe");
    // "Nunca" gets no compiled file at all. For the others it is dated T + 10, between the T + 5
    // of a current source and the T + 20 of a stale one.
    if (project != "Nunca")
        w.fx.write(project + "/" + project + ".exe", "MZ", T + 10);
    // The project file is dated T, older than the sources and the compiled file, so it is neither
    // a reason for a build nor the newest input.
    w.window.sl_AnalisaProjeto(w.fx.write(project + "/" + project + ".vbp", vbp, T));
    w.addRows(1); // a row the analysis did not make has nothing to tell

    const auto timeText = [](qint64 seconds) {
        return QDateTime::fromSecsSinceEpoch(seconds).toString("yyyy-MM-dd HH:mm:ss.zzz");
    };
    QStringList sentences;
    // One sentence per source, in the order of the Module lines. A project never built has a
    // single sentence, about the compiled file.
    for (const QString& source : project == "Nunca" ? QStringList{exe} : sourcePaths)
        sentences.append(QString(sentence)
                             .replace("{src}", QDir::toNativeSeparators(source))
                             .replace("{exe}", QDir::toNativeSeparators(exe))
                             .replace("{src-time}", timeText(sourceTime))
                             .replace("{exe-time}", timeText(T + 10)));
    // Up to ten sentences stand one per line; with twelve the first ten are followed by the line
    // about the other two, eleven lines in all.
    const QString tip =
        (more.isEmpty() ? sentences : sentences.mid(0, 10) + QStringList{more}).join('\n');
    const ProjectListModel& model = *w.window.model();
    QCOMPARE(
        model.data(model.index(0, ProjectListModel::ColNomeProjeto), Qt::ToolTipRole).toString(),
        tip);
    // The model must return no value at all, not an empty text, for a row without reasons.
    QVERIFY(
        !model.data(model.index(1, ProjectListModel::ColNomeProjeto), Qt::ToolTipRole).isValid());

    // "Why?" in the context menu of the row under the mouse: every sentence, each after a bullet,
    // under the project.
    QTreeView* list = w.window.ui().lstProjetos;
    QAction* why = w.window.ui().whyItem;
    QCOMPARE(why->text(), QString(locale.language() == QLocale::Portuguese ? "Por quê?" : "Why?"));
    // Row 1 has no reasons and is tried first, so the item is disabled when the menu opens on row
    // 0 and has to be enabled again.
    w.window.showContextMenu(list->visualRect(model.index(1, 0)).center());
    QVERIFY(!why->isEnabled());
    w.window.ui().mnpOp->hide();
    w.window.showContextMenu(list->visualRect(model.index(0, 0)).center());
    QVERIFY(why->isEnabled());
    // Opening the menu over a row also makes it the current one.
    QCOMPARE(list->currentIndex().row(), 0);
    w.window.ui().mnpOp->hide();
    // Triggered after the menu is hidden, so the command has to know its row without the menu
    // being open.
    why->trigger();
    QCOMPARE(w.prompts.messages.size(), 1);
    // Unlike the tip, the box leaves nothing out: all twelve sentences are listed, without the
    // "and 2 more" line.
    QCOMPARE(w.prompts.messages[0].text, model.row(0).path + "\n\n• " + sentences.join("\n• "));
    QCOMPARE(w.prompts.messages[0].icon, Prompts::Icon::Information);
}

// Provides the main function with a QApplication, which widgets need. The generated moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(Tst_commands)
#include "tst_commands.moc"
