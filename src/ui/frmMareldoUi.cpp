#include "ui/frmMareldoUi.h"

#include "ui/MainWindowLayout.h"
#include "ui/ProjectListView.h"
#include "ui/ShortcutMenu.h"
#include "ui/Twips.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>

namespace {

struct ButtonLayout
{
    const char* key; // null for a separator
    const char* tag;
    const char* toolTip;
};

constexpr ButtonLayout kMainButtons[] = {
    {"novo", "novo", "Novo"},
    {"abrir", "abrir", "Abrir"},
    {"salvar", "salvar", "Salvar"},
    {nullptr, nullptr, nullptr},
    {"compilaatual", "comp_sel", "Compila Selecionados"},
    {"compilatudo", "comp_all", "Compila Tudo"},
    {"parar", "parar", "Parar"},
    {nullptr, nullptr, nullptr},
    {"sair", "sair", "Sair"},
};

constexpr ButtonLayout kListButtons[] = {
    {"procurar", "add", "Adicionar..."},   {"apagar", "del", "Apagar"},
    {nullptr, nullptr, nullptr},           {"addallvbp", "find", "Adicionar todos VBPs da pasta"},
    {nullptr, nullptr, nullptr},           {"refresh", "refresh", "Refresh"},
    {nullptr, nullptr, nullptr},           {"sobe", "up", "Mover para Cima"},
    {"desce", "down", "Mover para baixo"},
};

template <std::size_t N> void addButtons(QToolBar* toolbar, const ButtonLayout (&buttons)[N])
{
    for (const ButtonLayout& laid : buttons) {
        if (!laid.key) {
            toolbar->addSeparator();
            continue;
        }
        QAction* button = toolbar->addAction(QString());
        button->setObjectName(QString::fromLatin1(laid.key));
        button->setData(QString::fromLatin1(laid.tag));
        button->setToolTip(QString::fromUtf8(laid.toolTip));
    }
}

QAction* addItem(QMenu* menu, const char* name, const char* caption,
                 const QList<QKeySequence>& shortcuts = {})
{
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcuts(shortcuts);
    item->setShortcutVisibleInContextMenu(true);
    return item;
}

QMenu* addMenu(QMenuBar* bar, const char* name, const char* caption)
{
    QMenu* menu = new ShortcutMenu(QString::fromUtf8(caption), bar);
    bar->addMenu(menu);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

void addSeparator(QMenu* menu, const char* name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

} // namespace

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

    QMenuBar* bar = window->menuBar();
    mnarq = addMenu(bar, "mnarq", "&Arquivo");
    // The F-keys first, shown in the menu; then the Ctrl keys most programs use for the same
    // commands.
    mnnovo = addItem(mnarq, "mnnovo", "&Novo", {Qt::Key_F5, Qt::CTRL | Qt::Key_N});
    mnabrir = addItem(mnarq, "mnabrir", "A&brir", {Qt::Key_F3, Qt::CTRL | Qt::Key_O});
    mnsalvar = addItem(mnarq, "mnsalvar", "&Salvar", {Qt::Key_F2, Qt::CTRL | Qt::Key_S});
    mnSalvarComo =
        addItem(mnarq, "mnSalvarComo", "Salvar &como...", {Qt::CTRL | Qt::SHIFT | Qt::Key_S});
    addSeparator(mnarq, "mnsep1");
    mnSair = addItem(mnarq, "mnSair", "Sai&r");
    mnAcoes = addMenu(bar, "mnAcoes", "Açõ&es");
    mncompsel = addItem(mnAcoes, "mncompsel", "Compila &Selecionados", {Qt::CTRL | Qt::Key_B});
    mncomptudo =
        addItem(mnAcoes, "mncomptudo", "Compila &Tudo", {Qt::CTRL | Qt::SHIFT | Qt::Key_B});
    mnParar = addItem(mnAcoes, "mnParar", "&Parar", {Qt::Key_Escape});
    mnResultado = addItem(mnAcoes, "mnResultado", "Mostrar o último &resultado");
    mnOrdena = addItem(mnAcoes, "mnOrdena", "&Ordenar para compilar");
    mnParar->setEnabled(false); // only while a batch runs
    addSeparator(mnAcoes, "sep1");
    mnconf = addItem(mnAcoes, "mnconf", "Configurações");
    mnAjuda = addMenu(bar, "mnAjuda", "Ajuda");
    mnHP = addItem(mnAjuda, "mnHP", "Home Page");
    addSeparator(mnAjuda, "mnsep3");
    mnLegenda = addItem(mnAjuda, "mnLegenda", "Legenda");
    addSeparator(mnAjuda, "mnsep2");
    mnsobre = addItem(mnAjuda, "mnsobre", "Sobre...");
    mnpOp = new ShortcutMenu(QStringLiteral("Oções"), window);
    mnpOp->setObjectName(QStringLiteral("mnpOp"));
    mnop = addItem(mnpOp, "mnop", " = Opções =");
    mnop->setEnabled(false); // a title line
    mnpAbrirVB = addItem(mnpOp, "mnpAbrirVB", "Abrir no Visual Basic");
    mnpSelTudo = addItem(mnpOp, "mnpSelTudo", "Selecionar Tudo");
    mnpCompilar = addItem(mnpOp, "mnpCompilar", "Compilar este projeto");
    addSeparator(mnpOp, "mnpSep1");
    mnpMarcaTodos = addItem(mnpOp, "mnpMarcaTodos", "Marcar todos");
    mnpDesmarcaTodos = addItem(mnpOp, "mnpDesmarcaTodos", "Desmarcar todos");
    mnpMarcaDesatualizados = addItem(mnpOp, "mnpMarcaDesatualizados", "Marcar os desatualizados");
    addSeparator(mnpOp, "mnpSep2");
    mnpApagar = addItem(mnpOp, "mnpApagar", "Apagar", {Qt::Key_Delete});
    mnpAtualizar = addItem(mnpOp, "mnpAtualizar", "Atualizar", {Qt::CTRL | Qt::Key_R});
    // The context menu is not open when its keys are pressed: the list and the window carry them.
    mnpApagar->setShortcutContext(Qt::WidgetShortcut);
    window->addAction(mnpAtualizar);

    Toolbar = new QToolBar(QStringLiteral("Toolbar"), window);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setMovable(false);
    Toolbar->setFloatable(false);
    Toolbar->setIconSize(QSize(32, 32));
    Toolbar->toggleViewAction()->setEnabled(false);
    addButtons(Toolbar, kMainButtons);
    button(Toolbar, QStringLiteral("parar"))->setEnabled(false); // only while a batch runs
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
    StatusBar->addWidget(statusTextPanel, 1);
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
    Label->setGeometry(px(855), px(345), px(4965), px(1290));

    lstProjetos = new ProjectListView(fraProjetos);
    lstProjetos->setObjectName(QStringLiteral("lstProjetos"));
    lstProjetos->setGeometry(px(780), px(225), px(7350), px(5145));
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
    lstProjetos->addAction(mnpApagar);

    ToolbarFilho = new QToolBar(QStringLiteral("ToolbarFilho"), fraProjetos);
    ToolbarFilho->setObjectName(QStringLiteral("ToolbarFilho"));
    ToolbarFilho->setOrientation(Qt::Vertical);
    ToolbarFilho->setMovable(false);
    ToolbarFilho->setIconSize(QSize(32, 32));
    addButtons(ToolbarFilho, kListButtons);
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
    window->resize(client.width(), client.height() + bar->sizeHint().height());
}
