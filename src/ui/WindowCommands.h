#pragma once

#include "ui/frmMareldoUi.h"

#include <QKeySequence>
#include <QList>

#include <functional>

class frmMareldo;
class QMainWindow;
class QString;
class QToolBar;

// The main window's commands, one row each: the menu item and the toolbar button that run it,
// their captions, tips and keys, what a running batch does to it, and what it runs. The menus,
// the toolbars, their localized texts, the toolbars' dispatch by key and the batch lock are all
// made from these rows, so that each command is written down once.
class WindowCommands
{
public:
    // The menus in the order of the menu bar, then the list's context menu.
    enum class Menu { None, File, Actions, Help, List };
    enum class Bar { None, Main, List };
    // Where the keys of a context menu item work: that menu is not open when they are pressed.
    // The menu bar's items take their keys in the whole window anyway.
    enum class Keys { Window, List };
    enum class DuringBatch {
        Locked,  // disabled while a batch runs, enabled again after it
        Allowed, // left as it is
        Only,    // enabled only while a batch runs: the command that stops it
    };

    struct Command
    {
        // The menu item: its menu, its name, the window's field for it, the caption as laid out
        // and the localized text that replaces it (0: never replaced). A row with a name and no
        // caption is a separator; one with a caption but nothing to run is a title line, always
        // disabled.
        Menu menu = Menu::None;
        const char* item = nullptr;
        QAction* frmMareldoUi::*control = nullptr;
        const char* caption = nullptr;
        int captionText = 0;
        QList<QKeySequence> shortcuts = {};
        Keys keys = Keys::Window;
        // The toolbar button: its toolbar, its place there counted from 1 (a place no button
        // takes is a separator), its key, the tag naming its picture, and its tip as laid out and
        // localized. A button with no menu item takes the shortcuts itself, in the whole window.
        Bar bar = Bar::None;
        int place = 0;
        const char* key = nullptr;
        const char* tag = nullptr;
        const char* toolTip = nullptr;
        int toolTipText = 0;
        DuringBatch duringBatch = DuringBatch::Locked;
        std::function<void(frmMareldo&)> run = {};
    };

    WindowCommands() = delete;

    // The menus and their items as laid out, kept in the window's fields for them.
    static void addMenus(frmMareldoUi& ui, QMainWindow* window);
    // The toolbar's buttons in their places, as laid out.
    static void addButtons(QToolBar* toolbar, Bar bar);
    // The context menu items whose keys work only in the list, given to it once it exists.
    static void addListKeys(const frmMareldoUi& ui);
    // Each menu item runs its command on the window.
    static void connectItems(const frmMareldoUi& ui, frmMareldo& window);

    // Runs the command of the toolbar's button with this key; a key with no command runs nothing.
    static void runButton(frmMareldo& window, Bar bar, const QString& key);

    // The localized captions, then the tips of the list toolbar, then those of the main one.
    // Throws MareldoError naming a button that cannot be found; the texts set before it stay.
    static void applyTexts(const frmMareldoUi& ui);

    // A running batch locks each toolbar and menu that holds a command it locks: their entries
    // are disabled, separators included, but for the commands it allows, and the command that
    // stops it is enabled only then. Such a menu stays open when it holds a command it allows.
    static void setBatchRunning(const frmMareldoUi& ui, bool running);
};
