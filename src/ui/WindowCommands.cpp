/*
 * Turns one static table of commands into the main window's menus, toolbars, shortcuts, localized
 * texts and batch lock. addMenus has to run first, since it fills the window fields that
 * addListKeys, connectItems, applyTexts and setBatchRunning then reach through the tables' member
 * pointers. Menu items run their command through a signal connection, toolbar buttons through
 * runButton, which finds the row by toolbar and key. The object names given while building are how
 * the batch lock later finds an entry's row again. Nothing mutable is kept here; what changes
 * lives in the widgets.
 */
#include "ui/WindowCommands.h"

#include "platform/MareldoError.h"
#include "ui/frmMareldo.h"
#include "ui/LocalizedTexts.h"
#include "ui/ShortcutMenu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QTreeView>

#include <algorithm>

namespace {

using Command = WindowCommands::Command;
using Menu = WindowCommands::Menu;
using Bar = WindowCommands::Bar;
using DuringBatch = WindowCommands::DuringBatch;
using Keys = WindowCommands::Keys;

// A menu itself, as opposed to the commands in it. The rows of the command table refer to it by
// the enum value alone, so a menu and its items are joined by comparing that value.
struct MenuLayout
{
    Menu menu;
    const char* name;
    // A pointer to member, so that the constant table can name a window field before any window
    // exists; addMenus writes the new menu through it.
    QMenu* frmMareldoUi::*control;
    const char* caption;
    int captionText; // 0: never localized
    // False for the context menu, which is then parented to the window instead of the bar, and
    // whose items need their shortcuts registered separately.
    bool inBar;
};

// The order counts: addMenus appends to the menu bar as it walks this array, so the bar shows the
// menus from left to right as they stand here.
const MenuLayout kMenus[] = {
    {Menu::File, "mnarq", &frmMareldoUi::mnarq, "&Arquivo", LocalizedTexts::FileMenu, true},
    {Menu::Actions, "mnAcoes", &frmMareldoUi::mnAcoes, "Açõ&es", LocalizedTexts::ActionsMenu, true},
    {Menu::Help, "mnAjuda", &frmMareldoUi::mnAjuda, "Ajuda", LocalizedTexts::HelpMenu, true},
    {Menu::List, "mnpOp", &frmMareldoUi::mnpOp, "Oções", 0, false},
};

// Every command in the order of the menus; the buttons with no menu item come last.
const QList<Command>& commands()
{
    using LocalizedTexts::TextId;
    // Built on the first call and kept until the program ends, which connectItems relies on, as
    // its connections hold references into these rows. The designated initializers must follow the
    // order of the fields in Command. The order of the rows is the order of the items within a
    // menu, but not that of the buttons, which is given by place: "addallvbp" comes after "desce"
    // here, yet stands at 4 and "desce" at 9. A row that names no batch rule is locked during a
    // batch.
    static const QList<Command> table = {
        // The File menu, F-keys first, then the Ctrl keys most programs use for the same
        // commands.
        {.menu = Menu::File,
         .item = "mnnovo",
         .control = &frmMareldoUi::mnnovo,
         .caption = "&Novo",
         .captionText = TextId::New,
         .shortcuts = {Qt::Key_F5, Qt::CTRL | Qt::Key_N},
         .bar = Bar::Main,
         .place = 1,
         .key = "novo",
         .tag = "novo",
         .toolTip = "Novo",
         .toolTipText = TextId::New,
         .run = &frmMareldo::sl_NovaLista},
        {.menu = Menu::File,
         .item = "mnabrir",
         .control = &frmMareldoUi::mnabrir,
         .caption = "A&brir",
         .captionText = TextId::Open,
         .shortcuts = {Qt::Key_F3, Qt::CTRL | Qt::Key_O},
         .bar = Bar::Main,
         .place = 2,
         .key = "abrir",
         .tag = "abrir",
         .toolTip = "Abrir",
         .toolTipText = TextId::Open,
         .run = [](frmMareldo& window) { window.sl_AbreLista(QString()); }},
        {.menu = Menu::File,
         .item = "mnsalvar",
         .control = &frmMareldoUi::mnsalvar,
         .caption = "&Salvar",
         .captionText = TextId::Save,
         .shortcuts = {Qt::Key_F2, Qt::CTRL | Qt::Key_S},
         .bar = Bar::Main,
         .place = 3,
         .key = "salvar",
         .tag = "salvar",
         .toolTip = "Salvar",
         .toolTipText = TextId::Save,
         .run = &frmMareldo::sl_SalvaLista},
        {.menu = Menu::File,
         .item = "mnSalvarComo",
         .control = &frmMareldoUi::mnSalvarComo,
         .caption = "Salvar &como...",
         .captionText = TextId::SaveAs,
         .shortcuts = {Qt::CTRL | Qt::SHIFT | Qt::Key_S},
         .run = &frmMareldo::saveListAs},
        {.menu = Menu::File, .item = "mnsep1"},
        {.menu = Menu::File,
         .item = "mnSair",
         .control = &frmMareldoUi::mnSair,
         .caption = "Sai&r",
         .captionText = TextId::Exit,
         .shortcuts = {Qt::CTRL | Qt::Key_Q},
         .bar = Bar::Main,
         .place = 9,
         .key = "sair",
         .tag = "sair",
         .toolTip = "Sair",
         .toolTipText = TextId::Exit,
         .run = &frmMareldo::sl_Sair},

        {.menu = Menu::Actions,
         .item = "mncompsel",
         .control = &frmMareldoUi::mncompsel,
         .caption = "Compila &Selecionados",
         .captionText = TextId::BuildSelected,
         .shortcuts = {Qt::CTRL | Qt::Key_B},
         .bar = Bar::Main,
         .place = 5,
         .key = "compilaatual",
         .tag = "comp_sel",
         .toolTip = "Compila Selecionados",
         .toolTipText = TextId::BuildSelected,
         .run = &frmMareldo::sl_CompilaSelecionados},
        {.menu = Menu::Actions,
         .item = "mncomptudo",
         .control = &frmMareldoUi::mncomptudo,
         .caption = "Compila &Tudo",
         .captionText = TextId::BuildAll,
         .shortcuts = {Qt::CTRL | Qt::SHIFT | Qt::Key_B},
         .bar = Bar::Main,
         .place = 6,
         .key = "compilatudo",
         .tag = "comp_all",
         .toolTip = "Compila Tudo",
         .toolTipText = TextId::BuildAll,
         .run = &frmMareldo::sl_CompilaTudo},
        {.menu = Menu::Actions,
         .item = "mnParar",
         .control = &frmMareldoUi::mnParar,
         .caption = "&Parar",
         .captionText = TextId::Stop,
         .shortcuts = {Qt::Key_Escape},
         .bar = Bar::Main,
         .place = 7,
         .key = "parar",
         .tag = "parar",
         .toolTip = "Parar",
         .toolTipText = TextId::StopTip,
         .duringBatch = DuringBatch::Only,
         .run = &frmMareldo::stopBuild},
        {.menu = Menu::Actions,
         .item = "mnResultado",
         .control = &frmMareldoUi::mnResultado,
         .caption = "Mostrar o último &resultado",
         .captionText = TextId::ShowLastResult,
         .shortcuts = {Qt::CTRL | Qt::Key_L},
         .run = &frmMareldo::showLastResult},
        {.menu = Menu::Actions,
         .item = "mnOrdena",
         .control = &frmMareldoUi::mnOrdena,
         .caption = "&Ordenar para compilar",
         .captionText = TextId::SortByBuildOrder,
         .shortcuts = {Qt::CTRL | Qt::Key_T},
         .run = &frmMareldo::sortForBuild},
        {.menu = Menu::Actions,
         .item = "mnDesfazer",
         .control = &frmMareldoUi::mnDesfazer,
         .caption = "&Desfazer",
         .captionText = TextId::Undo,
         .shortcuts = {Qt::CTRL | Qt::Key_Z},
         .run = &frmMareldo::undoDelete},
        {.menu = Menu::Actions,
         .item = "logPaneItem",
         .control = &frmMareldoUi::logPaneItem,
         .caption = "Painel do &log",
         .captionText = TextId::LogPane,
         .shortcuts = {Qt::CTRL | Qt::SHIFT | Qt::Key_L},
         .duringBatch = DuringBatch::Allowed,
         .run = &frmMareldo::toggleLogPane},
        {.menu = Menu::Actions,
         .item = "checkItem",
         .control = &frmMareldoUi::checkItem,
         .caption = "&Verificar",
         .captionText = TextId::CheckCommand,
         .shortcuts = {Qt::Key_F7},
         .run = &frmMareldo::checkProjects},
        {.menu = Menu::Actions, .item = "sep1"},
        {.menu = Menu::Actions,
         .item = "mnconf",
         .control = &frmMareldoUi::mnconf,
         .caption = "Configurações",
         .captionText = TextId::Configuration,
         .shortcuts = {Qt::CTRL | Qt::Key_Comma},
         .run = &frmMareldo::showConfiguration},

        {.menu = Menu::Help,
         .item = "mnHP",
         .control = &frmMareldoUi::mnHP,
         .caption = "Home Page",
         .shortcuts = {Qt::CTRL | Qt::SHIFT | Qt::Key_F1},
         .duringBatch = DuringBatch::Allowed,
         .run = &frmMareldo::openHomePage},
        {.menu = Menu::Help, .item = "mnsep3"},
        {.menu = Menu::Help,
         .item = "mnLegenda",
         .control = &frmMareldoUi::mnLegenda,
         .caption = "Legenda",
         .captionText = TextId::Legend,
         .shortcuts = {Qt::Key_F1},
         .duringBatch = DuringBatch::Allowed,
         .run = &frmMareldo::showLegend},
        {.menu = Menu::Help, .item = "mnsep2"},
        {.menu = Menu::Help,
         .item = "mnsobre",
         .control = &frmMareldoUi::mnsobre,
         .caption = "Sobre...",
         .captionText = TextId::About,
         .shortcuts = {Qt::CTRL | Qt::Key_F1},
         .duringBatch = DuringBatch::Allowed,
         .run = &frmMareldo::showAbout},

        // The list's context menu; a batch leaves it open, as it leaves the list itself, but
        // locks what the batch would refuse anyway, as the menu bar's items are locked.
        {.menu = Menu::List,
         .item = "mnop",
         .control = &frmMareldoUi::mnop,
         .caption = " = Opções ="},
        {.menu = Menu::List,
         .item = "mnpAbrirVB",
         .control = &frmMareldoUi::mnpAbrirVB,
         .caption = "Abrir no Visual Basic",
         .shortcuts = {Qt::CTRL | Qt::Key_E},
         .duringBatch = DuringBatch::Allowed,
         .run = &frmMareldo::openInVisualBasic},
        {.menu = Menu::List,
         .item = "mnpSelTudo",
         .control = &frmMareldoUi::mnpSelTudo,
         .caption = "Selecionar Tudo",
         .shortcuts = {Qt::CTRL | Qt::Key_A},
         .duringBatch = DuringBatch::Allowed,
         .run = &frmMareldo::sl_SelecionaTudo},
        {.menu = Menu::List,
         .item = "mnpCompilar",
         .control = &frmMareldoUi::mnpCompilar,
         .caption = "Compilar este projeto",
         .captionText = TextId::BuildThisProject,
         // Enter on a row, as a double-click on it opens it; only in the list, where the
         // other keys are the list's.
         .shortcuts = {Qt::Key_Return, Qt::Key_Enter},
         .keys = Keys::List,
         .run = &frmMareldo::buildCurrent},
        {.menu = Menu::List,
         .item = "whyItem",
         .control = &frmMareldoUi::whyItem,
         .caption = "Por quê?",
         .captionText = TextId::Why,
         .shortcuts = {Qt::CTRL | Qt::Key_I},
         .duringBatch = DuringBatch::Allowed,
         .run = &frmMareldo::explainRow},
        {.menu = Menu::List,
         .item = "registerItem",
         .control = &frmMareldoUi::registerItem,
         .caption = "&Registrar",
         .captionText = TextId::Register,
         .shortcuts = {Qt::CTRL | Qt::Key_G},
         .keys = Keys::List,
         .run = &frmMareldo::registerCurrent},
        {.menu = Menu::List,
         .item = "unregisterItem",
         .control = &frmMareldoUi::unregisterItem,
         .caption = "Cancelar re&gistro",
         .captionText = TextId::Unregister,
         .shortcuts = {Qt::CTRL | Qt::SHIFT | Qt::Key_G},
         .keys = Keys::List,
         .run = &frmMareldo::unregisterCurrent},
        {.menu = Menu::List, .item = "mnpSep1"},
        {.menu = Menu::List,
         .item = "mnpMarcaTodos",
         .control = &frmMareldoUi::mnpMarcaTodos,
         .caption = "Marcar todos",
         .captionText = TextId::CheckAll,
         .shortcuts = {Qt::CTRL | Qt::Key_M},
         .run = [](frmMareldo& window) { window.checkAll(true); }},
        {.menu = Menu::List,
         .item = "mnpDesmarcaTodos",
         .control = &frmMareldoUi::mnpDesmarcaTodos,
         .caption = "Desmarcar todos",
         .captionText = TextId::UncheckAll,
         .shortcuts = {Qt::CTRL | Qt::SHIFT | Qt::Key_M},
         .run = [](frmMareldo& window) { window.checkAll(false); }},
        {.menu = Menu::List,
         .item = "mnpMarcaDesatualizados",
         .control = &frmMareldoUi::mnpMarcaDesatualizados,
         .caption = "Marcar os desatualizados",
         .captionText = TextId::CheckStale,
         .shortcuts = {Qt::CTRL | Qt::Key_U},
         .run = &frmMareldo::checkOutOfDate},
        {.menu = Menu::List, .item = "mnpSep2"},
        {.menu = Menu::List,
         .item = "mnpApagar",
         .control = &frmMareldoUi::mnpApagar,
         .caption = "Apagar",
         .captionText = TextId::DeleteRow,
         .shortcuts = {Qt::Key_Delete},
         .keys = Keys::List,
         .run = &frmMareldo::sl_ApagaProjeto},
        {.menu = Menu::List,
         .item = "mnpAtualizar",
         .control = &frmMareldoUi::mnpAtualizar,
         .caption = "Atualizar",
         .captionText = TextId::RefreshList,
         .shortcuts = {Qt::CTRL | Qt::Key_R},
         .run = &frmMareldo::sl_AtualizaLista},

        // The buttons beside the list; those with no menu item take their keys themselves.
        {.shortcuts = {Qt::Key_Insert},
         .bar = Bar::List,
         .place = 1,
         .key = "procurar",
         .tag = "add",
         .toolTip = "Adicionar...",
         .toolTipText = TextId::AddProjects,
         .run = &frmMareldo::sl_AdicionaProjetos},
        {.bar = Bar::List,
         .place = 2,
         .key = "apagar",
         .tag = "del",
         .toolTip = "Apagar",
         .toolTipText = TextId::DeleteProject,
         .run = &frmMareldo::sl_ApagaProjeto},
        {.shortcuts = {Qt::CTRL | Qt::Key_Up},
         .bar = Bar::List,
         .place = 8,
         .key = "sobe",
         .tag = "up",
         .toolTip = "Mover para Cima",
         .toolTipText = TextId::MoveUp,
         .run = &frmMareldo::sl_SobeProjeto},
        {.shortcuts = {Qt::CTRL | Qt::Key_Down},
         .bar = Bar::List,
         .place = 9,
         .key = "desce",
         .tag = "down",
         .toolTip = "Mover para baixo",
         .toolTipText = TextId::MoveDown,
         .run = &frmMareldo::sl_DesceProjeto},
        {.shortcuts = {Qt::SHIFT | Qt::Key_Insert},
         .bar = Bar::List,
         .place = 4,
         .key = "addallvbp",
         .tag = "find",
         .toolTip = "Adicionar todos VBPs da pasta",
         .toolTipText = TextId::AddFolder,
         .run = &frmMareldo::sl_AdicionaVBPsPasta},
        {.bar = Bar::List,
         .place = 6,
         .key = "refresh",
         .tag = "refresh",
         .toolTip = "Refresh",
         .run = &frmMareldo::sl_AtualizaLista},
    };
    // Returned by reference, so the pointers and references that callers take to rows stay valid.
    return table;
}

// Anything but Main yields the list's toolbar, Bar::None included, so callers pass just the two
// real toolbars.
QToolBar* toolbarOf(const frmMareldoUi& ui, Bar bar)
{
    return bar == Bar::Main ? ui.Toolbar : ui.ToolbarFilho;
}

// Meaningful only for rows that belong to a menu. The buttons with no menu item have no caption
// either and would pass this test, so addMenus filters by menu before it asks.
bool isSeparator(const Command& command)
{
    return !command.caption;
}

// Enabled as laid out: a title line never, the command that stops a batch only during one.
bool enabledAtFirst(const Command& command)
{
    return command.run && command.duringBatch != DuringBatch::Only;
}

// Whether a toolbar or menu holds a command whose rule during a batch is one of these.
template <typename Holds, typename Rule> bool holdsCommand(Holds holds, Rule rule)
{
    // The test for a command to run matters because separators and title lines carry the default
    // rule, Locked. The Help menu holds three Allowed commands and two separators; without the
    // test its separators would make it look like a menu to be locked.
    return std::any_of(commands().begin(), commands().end(), [&](const Command& command) {
        return holds(command) && command.run && rule(command.duringBatch);
    });
}

// One entry of a locked toolbar or menu; a separator or an entry the table does not know follows
// the lock, a title line stays disabled.
void lock(QAction* entry, const Command* command, bool running)
{
    // Tested before anything is read from the row, since command may be null here. It also has to
    // precede the test for a title line, because a separator's row has nothing to run either and
    // would otherwise be left as it is.
    if (entry->isSeparator() || !command) {
        entry->setEnabled(!running);
        return;
    }
    // A title line was disabled when the menu was built, and enabling it after a batch would make
    // it look like a command.
    if (!command->run)
        return;
    // The new state follows from running alone, not from what the entry was before the batch.
    // Ending a batch therefore enables a Locked entry whatever its earlier state, and calling this
    // twice with the same value changes nothing more.
    switch (command->duringBatch) {
    case DuringBatch::Locked:
        entry->setEnabled(!running);
        break;
    case DuringBatch::Only:
        entry->setEnabled(running);
        break;
    // Left untouched, so whatever enabled or disabled the entry elsewhere still holds.
    case DuringBatch::Allowed:
        break;
    }
}

// Every entry of a locked toolbar or menu, found in the table by its name there.
template <typename Holds>
void lockEntries(const QWidget* holder, Holds holds, const char* Command::*name, bool running)
{
    // Walks the widget's real entries instead of the table, so that separators made from gaps
    // between places, and entries added by other code, are locked too.
    for (QAction* entry : holder->actions()) {
        const auto command =
            std::find_if(commands().begin(), commands().end(), [&](const Command& c) {
                // The member pointer selects which field is the name: key for a toolbar, item for
                // a menu. These are the strings addButtons and addMenus set as object names, so
                // renaming an action afterwards would make it an unknown entry that merely follows
                // the lock.
                return holds(c) && QLatin1String(c.*name) == entry->objectName();
            });
        // The end iterator must not be dereferenced, so an entry with no row is passed on as null.
        lock(entry, command == commands().end() ? nullptr : &*command, running);
    }
}

} // namespace

// Builds each menu and then its items in one pass over the command table per menu. The fields of
// ui are overwritten with the new objects, which the other functions here expect to be set.
void WindowCommands::addMenus(frmMareldoUi& ui, QMainWindow* window)
{
    // QMainWindow creates its menu bar on the first request, so none has to exist beforehand.
    QMenuBar* bar = window->menuBar();
    for (const MenuLayout& laid : kMenus) {
        // The cast gives the two branches a common type, as QMenuBar and QMainWindow do not
        // convert to each other. The parent owns the menu and deletes it.
        QWidget* parent = laid.inBar ? static_cast<QWidget*>(bar) : window;
        // Captions are read as UTF-8 because some have accented letters; the object names below
        // are plain ASCII, for which Latin-1 is enough.
        QMenu* menu = new ShortcutMenu(QString::fromUtf8(laid.caption), parent);
        menu->setObjectName(QString::fromLatin1(laid.name));
        if (laid.inBar) {
            bar->addMenu(menu);
            menu->menuAction()->setObjectName(QString::fromLatin1(laid.name));
        }
        ui.*laid.control = menu;
        for (const Command& command : commands()) {
            // Rows for buttons with no menu item have Menu::None, which no entry of kMenus uses,
            // so they are skipped for every menu.
            if (command.menu != laid.menu)
                continue;
            // Must leave the loop body here: a separator's row has a null control, and writing
            // through it at the end of the body would be undefined behaviour.
            if (isSeparator(command)) {
                menu->addSeparator()->setObjectName(QString::fromLatin1(command.item));
                continue;
            }
            QAction* item = menu->addAction(QString::fromUtf8(command.caption));
            item->setObjectName(QString::fromLatin1(command.item));
            // Qt treats the first key as the primary one and shows it beside the caption, so
            // mnnovo shows F5 while Ctrl+N works as well.
            item->setShortcuts(command.shortcuts);
            // Some platforms hide shortcuts in context menus by default; this asks for them to be
            // shown.
            item->setShortcutVisibleInContextMenu(true);
            item->setEnabled(enabledAtFirst(command));
            // An item that sits in a closed context menu has no widget to catch its keys. Window
            // keys work once the window itself holds the action. List keys get a context limited
            // to the focused widget instead, and do nothing until addListKeys gives the action to
            // the list. The title line has no shortcuts and needs neither.
            if (!laid.inBar && !command.shortcuts.isEmpty()) {
                if (command.keys == Keys::List)
                    item->setShortcutContext(Qt::WidgetShortcut);
                else
                    window->addAction(item);
            }
            ui.*command.control = item;
        }
    }
}

// Lays the buttons out by place, not by row order, and turns each unused place into a separator.
// The main toolbar uses 1, 2, 3, 5, 6, 7 and 9, so separators fall at 4 and 8; the list's uses 1,
// 2, 4, 6, 8 and 9, so they fall at 3, 5 and 7.
void WindowCommands::addButtons(QToolBar* toolbar, Bar bar)
{
    // The highest place ends the loop below, so no separator trails the last button. With no row
    // for the toolbar it stays 0 and nothing is added.
    int last = 0;
    for (const Command& command : commands()) {
        if (command.bar == bar)
            last = std::max(last, command.place);
    }
    for (int place = 1; place <= last; ++place) {
        // Were two rows to share a place, the first would be shown and the other would get no
        // button, so places have to be unique within a toolbar.
        const auto command =
            std::find_if(commands().begin(), commands().end(),
                         [&](const Command& c) { return c.bar == bar && c.place == place; });
        if (command == commands().end()) {
            toolbar->addSeparator();
            continue;
        }
        QAction* button = toolbar->addAction(QString());
        // The name and the data serve different readers: the key finds the button for dispatch,
        // tips and locking, while the tag selects its picture in clsCarregaImagens. They often
        // differ, as in "compilatudo" and "comp_all".
        button->setObjectName(QString::fromLatin1(command->key));
        button->setData(QString::fromLatin1(command->tag));
        button->setToolTip(QString::fromUtf8(command->toolTip));
        button->setEnabled(enabledAtFirst(*command));
        // A command on the menus takes its keys there.
        if (command->menu == Menu::None)
            button->setShortcuts(command->shortcuts);
        // The buttons are in the Tab chain, pressed with Space.
        if (QWidget* shown = toolbar->widgetForAction(button))
            shown->setFocusPolicy(Qt::TabFocus);
    }
}

// Completes the list keys that addMenus prepared, so it needs both the menu items and the list to
// exist. Rows marked Keys::List must have a menu item, because control is followed without a test.
void WindowCommands::addListKeys(const frmMareldoUi& ui)
{
    for (const Command& command : commands()) {
        if (command.keys == Keys::List)
            ui.lstProjetos->addAction(ui.*command.control);
    }
}

// Connects menu items alone; buttons with no menu item have no control and are run through
// runButton. Call it once per window, as a second call would add a second connection and run each
// command twice.
void WindowCommands::connectItems(const frmMareldoUi& ui, frmMareldo& window)
{
    for (const Command& command : commands()) {
        // Skips separators and buttons, which have no control, and the title line, which has
        // nothing to run. The lambda keeps a reference to the row's function, valid because the
        // table is static, and naming the window as context ends the connection when the window is
        // destroyed. The checked flag of the signal is dropped.
        if (command.control && command.run)
            QObject::connect(ui.*command.control, &QAction::triggered, &window,
                             [&window, &run = command.run] { run(window); });
    }
}

void WindowCommands::runButton(frmMareldo& window, Bar bar, const QString& key)
{
    for (const Command& command : commands()) {
        // Both the toolbar and the key must match, so a key is looked up among that toolbar's
        // buttons alone. Every row with a toolbar has something to run, which the call below takes
        // for granted.
        if (command.bar == bar && QLatin1String(command.key) == key) {
            command.run(window);
            // Ends at the first match, so one press runs at most one command.
            return;
        }
    }
}

// Can be called again after a change of language, since it replaces texts and leaves names, keys
// and enabled states alone. The menus and toolbars must already be built.
void WindowCommands::applyTexts(const frmMareldoUi& ui)
{
    for (const MenuLayout& laid : kMenus) {
        // The context menu has no text number and keeps the caption it was built with.
        if (laid.captionText)
            (ui.*laid.control)->menuAction()->setText(LocalizedTexts::text(laid.captionText));
    }
    for (const Command& command : commands()) {
        // A text number needs a control beside it in the row. Items without a number, such as mnHP
        // or mnpSelTudo, keep their Portuguese or English captions from the table.
        if (command.captionText)
            (ui.*command.control)->setText(LocalizedTexts::text(command.captionText));
    }
    for (Bar bar : {Bar::List, Bar::Main}) {
        for (const Command& command : commands()) {
            // The "refresh" button has no text number, so its tip stays as addButtons set it.
            if (command.bar != bar || !command.toolTipText)
                continue;
            const QString key = QString::fromLatin1(command.key);
            QAction* button = frmMareldoUi::button(toolbarOf(ui, bar), key);
            // Checked before the tip is set, so a missing button is reported by its key instead of
            // being dereferenced as null.
            if (!button)
                throw MareldoError(ErrorNumber::ElementNotFound, QStringLiteral("sl_AplicaIdioma"),
                                   QStringLiteral("Element not found: %1").arg(key));
            button->setToolTip(LocalizedTexts::text(command.toolTipText));
        }
    }
}

// Call it with true when a batch starts and false when it ends. Disabling the actions themselves,
// not just their menu, also switches off their shortcuts, since Qt ignores the keys of a disabled
// action.
void WindowCommands::setBatchRunning(const frmMareldoUi& ui, bool running)
{
    const auto locked = [](DuringBatch rule) { return rule == DuringBatch::Locked; };
    for (Bar bar : {Bar::Main, Bar::List}) {
        const auto onBar = [bar](const Command& command) { return command.bar == bar; };
        // A toolbar with no Locked command would be left alone entirely, separators included.
        if (holdsCommand(onBar, locked))
            lockEntries(toolbarOf(ui, bar), onBar, &Command::key, running);
    }
    for (const MenuLayout& laid : kMenus) {
        const auto inMenu = [&laid](const Command& command) { return command.menu == laid.menu; };
        // This passes over the Help menu, whose commands are all Allowed, so it stays as it is
        // throughout a batch.
        if (!holdsCommand(inMenu, locked))
            continue;
        const QMenu* menu = ui.*laid.control;
        const auto free = [](DuringBatch rule) { return rule != DuringBatch::Locked; };
        // The title of a menu is disabled during a batch only if it holds nothing usable then.
        // File has just Locked commands and is greyed; Actions stays open for mnParar and
        // logPaneItem, and the list's menu for commands such as whyItem. When running is false,
        // the title is enabled in any case.
        menu->menuAction()->setEnabled(!running || holdsCommand(inMenu, free));
        lockEntries(menu, inMenu, &Command::item, running);
    }
}
