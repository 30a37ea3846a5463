#pragma once

#include <QString>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QProgressBar;
class QStatusBar;
class QToolBar;
class QTreeView;

// The controls of the main window as they are laid out, by the names the rest of the program
// uses. Places and sizes are in twips, turned into pixels at the screen's logical dpi.
struct frmMareldoUi
{
    QToolBar* Toolbar = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* statusTextPanel = nullptr; // panel 1: what the running command is doing
    QLabel* batchPanel = nullptr;      // the list's counts, or how far a batch is
    QLabel* progressPanel = nullptr;   // panel 2: holds the progress bar, never any text
    QProgressBar* pbCompilacao = nullptr;
    QGroupBox* fraProjetos = nullptr;
    QTreeView* lstProjetos = nullptr;
    QLineEdit* filterBox = nullptr; // above the list: hides the rows that do not match
    QToolBar* ToolbarFilho = nullptr;
    QLabel* Label = nullptr;

    QMenu* mnarq = nullptr;
    QAction* mnnovo = nullptr;
    QAction* mnabrir = nullptr;
    QAction* mnsalvar = nullptr;
    QAction* mnParar = nullptr;
    QAction* mnpCompilar = nullptr;
    QAction* mnResultado = nullptr;
    QAction* mnOrdena = nullptr;
    QAction* mnDesfazer = nullptr; // Undo: puts back the row the last Delete took
    QAction* mnSalvarComo = nullptr;
    QAction* mnSair = nullptr;
    QMenu* recentMenu = nullptr; // in the File menu: the lists last opened or saved
    QMenu* mnAcoes = nullptr;
    QAction* mncompsel = nullptr;
    QAction* mncomptudo = nullptr;
    QAction* mnconf = nullptr;
    QAction* logPaneItem = nullptr; // shows or hides the log pane under the list
    QAction* checkItem = nullptr;   // Actions > Check: the findings pane
    QMenu* mnAjuda = nullptr;
    QAction* mnHP = nullptr;
    QAction* mnLegenda = nullptr;
    QAction* mnsobre = nullptr;
    QMenu* mnpOp = nullptr; // the list's context menu, never in the menu bar
    QAction* mnop = nullptr;
    QAction* mnpAbrirVB = nullptr;
    QAction* mnpSelTudo = nullptr;
    QAction* whyItem = nullptr; // enabled when the row the menu is for has reasons
    // Shown when the row the menu is for is an ActiveX project.
    QAction* registerItem = nullptr;
    QAction* unregisterItem = nullptr;
    QAction* mnpMarcaTodos = nullptr;
    QAction* mnpDesmarcaTodos = nullptr;
    QAction* mnpMarcaDesatualizados = nullptr;
    QAction* mnpApagar = nullptr;    // Delete, while the list has the focus
    QAction* mnpAtualizar = nullptr; // Ctrl+R anywhere in the window

    void setupUi(QMainWindow* window);

    // A toolbar button by its key; null when there is none.
    static QAction* button(QToolBar* toolbar, const QString& key);
};
