#include "ui/frmMareldoUi.h"

#include "ui/MainWindowLayout.h"
#include "ui/MenuBarKeys.h"
#include "ui/ProjectListView.h"
#include "ui/Twips.h"
#include "ui/WindowCommands.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>

// The key is the action's object name, compared with regard to case, and the first match wins.
// Separators are skipped because an unnamed one would otherwise answer to an empty key.
QAction* frmMareldoUi::button(QToolBar* toolbar, const QString& key)
{
    for (QAction* action : toolbar->actions()) {
        if (!action->isSeparator() && action->objectName() == key)
            return action;
    }
    return nullptr;
}

void frmMareldoUi::setupUi(QMainWindow* window)
{
    const qreal dpi = window->logicalDpiX();
    const auto px = [dpi](int twips) { return Twips::toPixels(twips, dpi); };
    window->setObjectName(QStringLiteral("frmMareldo"));
    window->setBackgroundRole(QPalette::Window);

    WindowCommands::addMenus(*this, window);
    new MenuBarKeys(window->menuBar());
    // Filled each time it opens, from the settings; a batch locks it with the rest of the menu.
    recentMenu = new QMenu(QStringLiteral("Listas recentes"), mnarq);
    recentMenu->setObjectName(QStringLiteral("recentMenu"));
    recentMenu->menuAction()->setObjectName(QStringLiteral("recentMenu"));
    for (QAction* entry : mnarq->actions()) {
        if (entry->objectName() == QLatin1String("mnsep1")) {
            mnarq->insertMenu(entry, recentMenu);
            break;
        }
    }

    Toolbar = new QToolBar(QStringLiteral("Toolbar"), window);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setMovable(false);
    Toolbar->setFloatable(false);
    Toolbar->setIconSize(QSize(32, 32));
    Toolbar->toggleViewAction()->setEnabled(false);
    WindowCommands::addButtons(Toolbar, WindowCommands::Bar::Main);
    window->addToolBar(Qt::TopToolBarArea, Toolbar);

    StatusBar = new QStatusBar(window);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    QFont statusFont(QStringLiteral("Tahoma"));
    statusFont.setPointSizeF(8.25);
    StatusBar->setFont(statusFont);
    StatusBar->setFixedHeight(px(375));
    StatusBar->setSizeGripEnabled(false);
    statusTextPanel = new QLabel(StatusBar);
    statusTextPanel->setObjectName(QStringLiteral("statusTextPanel"));
    statusTextPanel->setMinimumWidth(px(4200));
    statusTextPanel->setFrameShape(QFrame::Panel);
    statusTextPanel->setFrameShadow(QFrame::Sunken);
    progressPanel = new QLabel(StatusBar);
    progressPanel->setObjectName(QStringLiteral("progressPanel"));
    progressPanel->setFixedWidth(px(2500));
    progressPanel->setFrameShape(QFrame::Panel);
    progressPanel->setFrameShadow(QFrame::Sunken);
    // Takes what the window leaves beside the old panels, and asks for no width of its own.
    batchPanel = new QLabel(StatusBar);
    batchPanel->setObjectName(QStringLiteral("batchPanel"));
    batchPanel->setFrameShape(QFrame::Panel);
    batchPanel->setFrameShadow(QFrame::Sunken);
    batchPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusBar->addWidget(statusTextPanel, 1);
    StatusBar->addWidget(batchPanel, 1);
    StatusBar->addPermanentWidget(progressPanel);
    window->setStatusBar(StatusBar);

    auto* central = new QWidget(window);
    central->setObjectName(QStringLiteral("centralArea"));
    window->setCentralWidget(central);

    pbCompilacao = new QProgressBar(central);
    pbCompilacao->setObjectName(QStringLiteral("pbCompilacao"));
    pbCompilacao->setGeometry(px(4470), px(300), px(1950), px(345));
    pbCompilacao->setTextVisible(false);
    pbCompilacao->setRange(0, 1);
    pbCompilacao->setValue(0);

    // The frame sits just under the toolbar, as the toolbar grown to its 32 x 32 images leaves it.
    fraProjetos = new QGroupBox(QStringLiteral("Projetos"), central);
    fraProjetos->setObjectName(QStringLiteral("fraProjetos"));
    fraProjetos->setGeometry(px(45), px(45), px(8265), px(5550));

    Label = new QLabel(QStringLiteral("Loading..."), fraProjetos);
    Label->setObjectName(QStringLiteral("Label"));
    QFont labelFont(QStringLiteral("MS Sans Serif"));
    labelFont.setPointSizeF(13.5);
    labelFont.setBold(true);
    labelFont.setItalic(true);
    Label->setFont(labelFont);
    Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label->setGeometry(px(855), px(705), px(4965), px(1290)); // inside the list's place

    // The filter box takes the top of the list's place; the list keeps its width and bottom.
    filterBox = new QLineEdit(fraProjetos);
    filterBox->setObjectName(QStringLiteral("filterBox"));
    filterBox->setClearButtonEnabled(true);
    filterBox->setGeometry(px(780), px(225), px(7350), px(315));
    lstProjetos = new ProjectListView(fraProjetos);
    lstProjetos->setObjectName(QStringLiteral("lstProjetos"));
    lstProjetos->setGeometry(px(780), px(585), px(7350), px(4785));
    lstProjetos->setRootIsDecorated(false);
    lstProjetos->setItemsExpandable(false);
    lstProjetos->setUniformRowHeights(true); // keeps ten thousand rows quick
    lstProjetos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstProjetos->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstProjetos->setSortingEnabled(false);
    lstProjetos->setAllColumnsShowFocus(true);
    lstProjetos->setIconSize(QSize(16, 16));
    lstProjetos->setContextMenuPolicy(Qt::PreventContextMenu);
    lstProjetos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstProjetos->header()->setStretchLastSection(false); // the view fits the last column itself
    lstProjetos->header()->setSectionsMovable(false);
    lstProjetos->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lstProjetos->raise(); // the "Loading..." label lies beneath it
    WindowCommands::addListKeys(*this);
    // The window opens with the keys in the list, not on the first toolbar button of the Tab
    // chain.
    lstProjetos->setFocus();

    ToolbarFilho = new QToolBar(QStringLiteral("ToolbarFilho"), fraProjetos);
    ToolbarFilho->setObjectName(QStringLiteral("ToolbarFilho"));
    ToolbarFilho->setOrientation(Qt::Vertical);
    ToolbarFilho->setMovable(false);
    ToolbarFilho->setIconSize(QSize(32, 32));
    WindowCommands::addButtons(ToolbarFilho, WindowCommands::Bar::List);
    // Laid out for small pictures; like the main toolbar it grows to fit its 32 x 32 ones.
    const QSize fitted = ToolbarFilho->sizeHint();
    ToolbarFilho->setGeometry(px(75), px(240), std::max(px(615), fitted.width()),
                              std::max(px(2970), fitted.height()));

    // The window shrinks no further than keeps the side buttons whole beside a strip of the list,
    // and the toolbar and the status bar with its two panels, in view.
    const QSize client(px(8430), px(6690));
    central->setMinimumSize(MainWindowLayout::minimumClient(client, fraProjetos->geometry(),
                                                            ToolbarFilho->geometry(), px(1500)));
    window->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);

    // The client area as laid out: 8430 x 6690 twips below the menu bar.
    window->resize(client.width(), client.height() + window->menuBar()->sizeHint().height());
}
