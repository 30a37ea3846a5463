#include "ui/frmMareldo.h"

#include "analysis/ProjectStatus.h"
#include "platform/MareldoError.h"
#include "platform/UserSettings.h"
#include "platform/WinPath.h"
#include "projectlist/ProjectListFile.h"
#include "projectlist/ProjectListModel.h"
#include "ui/Addresses.h"
#include "ui/AppStart.h"
#include "ui/clsCarregaImagens.h"
#include "ui/LocalizedTexts.h"
#include "ui/QtPrompts.h"
#include "ui/Twips.h"
#include "ui/WindowPosition.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>

namespace {

const QStringList kStatusKeys = {StatusKey::Compilando,      StatusKey::Ok,
                                 StatusKey::NaoPrecCompilar, StatusKey::NaoVerificado,
                                 StatusKey::Compilavel,      StatusKey::Erro};

} // namespace

frmMareldo::frmMareldo(QSettings* settings, QWidget* parent)
    : QMainWindow(parent), m_model(new ProjectListModel(this)), m_log(OutputLog::standard()),
      m_settings(settings)
{
    if (!m_settings) {
        m_ownSettings = UserSettings::open();
        m_settings = m_ownSettings.get();
    }
    m_ownPrompts = std::make_unique<QtPrompts>(this);
    m_prompts = m_ownPrompts.get();

    AppStart::initResources();
    m_ui.setupUi(this);
    for (const QString& key : kStatusKeys)
        m_ilLVW.add(key,
                    QPixmap(QStringLiteral(":/images/status/") + key + QStringLiteral(".png")));
    m_model->setStatusImages([this](const QString& key) -> QVariant {
        return m_ilLVW.contains(key) ? QVariant(m_ilLVW.picture(key)) : QVariant();
    });
    m_ui.lstProjetos->setModel(m_model);
    const qreal dpi = logicalDpiX();
    for (int column = 0; column < ProjectListModel::ColumnCount; ++column)
        m_ui.lstProjetos->setColumnWidth(
            column, Twips::toPixels(ProjectListModel::columnWidthTwips(column), dpi));
    m_ui.lstProjetos->installEventFilter(this);
    m_ui.lstProjetos->viewport()->installEventFilter(this);
    m_ui.progressPanel->installEventFilter(this);
    // The frame and the list follow the client area, whatever changes it: the window's size, the
    // toolbar growing to its pictures, the menu bar taking a second line.
    centralWidget()->installEventFilter(this);
    connectCommands();
}

frmMareldo::~frmMareldo()
{
    // Closing the window as it goes lays the list out once more: by then the pictures are gone,
    // so the list must no longer ask for them.
    m_model->setStatusImages({});
    m_ui.lstProjetos->setModel(nullptr);
}

void frmMareldo::setPrompts(Prompts* prompts)
{
    m_prompts = prompts ? prompts : m_ownPrompts.get();
}

QString frmMareldo::listFromCommandLine(const QStringList& arguments)
{
    // The system hands the arguments over split; the list's path is the whole text after the
    // program's name.
    return arguments.mid(1).join(QLatin1Char(' '));
}

void frmMareldo::Load(const QString& commandLine)
{
    sl_PreparaJanela();
    setBaseTitle(LocalizedTexts::text(LocalizedTexts::WindowTitle));
    loadImages();
    m_build.updateCompilerCommand();
    sl_RestauraPosicao();
    sl_AplicaIdioma();
    if (commandLine.isEmpty())
        return;
    // Opening the list may show the result window or a message: over the main window, shown
    // first at its saved place, never alone at the screen's corner before it.
    show();
    m_listFile.openAtStart(QString(commandLine).remove(QLatin1Char('"')));
}

void frmMareldo::sl_PreparaJanela()
{
    // The progress bar is drawn inside the status bar from now on.
    m_ui.pbCompilacao->setParent(m_ui.StatusBar);
    m_ui.pbCompilacao->show();
    const qreal dpi = logicalDpiX();
    const auto twips = [dpi](QSize size) {
        return QSize(Twips::fromPixels(size.width(), dpi), Twips::fromPixels(size.height(), dpi));
    };
    layout()->activate(); // the client area as laid out, though the window is not shown yet
    m_margins = MainWindowLayout::capture(clientAreaTwips(), twips(m_ui.fraProjetos->size()),
                                          twips(m_ui.lstProjetos->size()));
    m_prepared = true;
    placeProgress();
}

void frmMareldo::setBaseTitle(const QString& title)
{
    m_baseTitle = title;
    setWindowTitle(title);
}

void frmMareldo::loadImages()
{
    const clsCarregaImagens loader;
    loader.sg_carrega(m_imgLstToolBar, false);
    loader.sg_carrega(m_imglstDisabled, true);
    loader.sg_CarregaImgToolbar(m_ui.ToolbarFilho, m_imgLstToolBar);
    // Only the main toolbar draws its disabled buttons from the grey pictures.
    loader.sg_CarregaImgToolbar(m_ui.Toolbar, m_imgLstToolBar, &m_imglstDisabled);
}

QSize frmMareldo::clientAreaTwips() const
{
    // The area between the toolbar and the status bar that holds the frame: unlike the outer
    // size it does not change when the window manager's frame becomes known.
    const qreal dpi = logicalDpiX();
    const QSize client = centralWidget()->size();
    return {Twips::fromPixels(client.width(), dpi), Twips::fromPixels(client.height(), dpi)};
}

void frmMareldo::sl_RestauraPosicao()
{
    const QRect saved = WindowPosition(*m_settings).restore();
    const qreal dpi = logicalDpiX();
    // The saved values are the outer geometry, as saving takes it.
    m_placement.place(
        *this, QRect(Twips::toPixels(saved.left(), dpi), Twips::toPixels(saved.top(), dpi),
                     Twips::toPixels(saved.width(), dpi), Twips::toPixels(saved.height(), dpi)));
}

void frmMareldo::savePosition()
{
    if (isMinimized() || isMaximized())
        return;
    const qreal dpi = logicalDpiX();
    const QRect outer = frameGeometry();
    WindowPosition(*m_settings)
        .save(QRect(Twips::fromPixels(outer.left(), dpi), Twips::fromPixels(outer.top(), dpi),
                    Twips::fromPixels(outer.width(), dpi), Twips::fromPixels(outer.height(), dpi)));
}

void frmMareldo::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    m_placement.frameMayHaveChanged(*this);
}

void frmMareldo::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    m_placement.frameMayHaveChanged(*this);
}

void frmMareldo::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        layOut(); // restored from the minimised state: lay out again
}

void frmMareldo::layOut()
{
    if (!m_prepared || isMinimized())
        return;
    const QSize client = clientAreaTwips();
    const qreal dpi = logicalDpiX();
    const auto apply = [dpi](std::optional<int> twips, auto&& set) {
        if (twips)
            set(Twips::toPixels(*twips, dpi));
    };
    QGroupBox* frame = m_ui.fraProjetos;
    QTreeView* list = m_ui.lstProjetos;
    apply(MainWindowLayout::sized(client.width(), m_margins.frameWidthMargin),
          [frame](int w) { frame->resize(w, frame->height()); });
    apply(MainWindowLayout::sized(client.width(), m_margins.listWidthMargin),
          [list](int w) { list->resize(w, list->height()); });
    apply(MainWindowLayout::sized(client.height(), m_margins.frameHeightMargin),
          [frame](int h) { frame->resize(frame->width(), h); });
    apply(MainWindowLayout::sized(client.height(), m_margins.listHeightMargin),
          [list](int h) { list->resize(list->width(), h); });
    placeProgress();
}

void frmMareldo::placeProgress()
{
    if (!m_prepared)
        return;
    const qreal dpi = logicalDpiX();
    const auto px = [dpi](int twips) { return Twips::toPixels(twips, dpi); };
    const QRect panel = m_ui.progressPanel->geometry();
    m_ui.pbCompilacao->setGeometry(panel.left() + px(30), px(45), panel.width() - px(60),
                                   m_ui.StatusBar->height() - px(60));
}

void frmMareldo::closeEvent(QCloseEvent* event)
{
    // A long command still running ends at its next step.
    m_closing = true;
    m_build.cancel();
    savePosition();
    event->accept();
}

void frmMareldo::sl_Sair()
{
    if (close())
        QCoreApplication::quit();
}

bool frmMareldo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        layOut();
    if (watched == m_ui.progressPanel &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeProgress();
    if (watched == m_ui.lstProjetos->viewport()) {
        // A double-click anywhere on the list opens its current row; releasing the right
        // button opens the context menu, whatever Shift, Ctrl and Alt are doing.
        if (event->type() == QEvent::MouseButtonDblClick) {
            openInVisualBasic();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            showContextMenu(static_cast<QMouseEvent*>(event)->position().toPoint());
    }
    if (watched == m_ui.lstProjetos && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
        onSpaceKey(); // then the list toggles its current row itself
    return QMainWindow::eventFilter(watched, event);
}

QPoint frmMareldo::contextMenuPosition(QPoint naLista) const
{
    // Left + x and Top + y + 300 twips, in the window's client area below the menu bar.
    const qreal dpi = logicalDpiX();
    const QPoint lista = m_ui.lstProjetos->pos();
    const QPoint ponto = m_ui.lstProjetos->viewport()->mapTo(m_ui.lstProjetos, naLista);
    return QPoint(lista.x() + ponto.x(),
                  menuBar()->height() + lista.y() + ponto.y() + Twips::toPixels(300, dpi));
}

void frmMareldo::showContextMenu(QPoint naLista)
{
    m_ui.mnpOp->popup(mapToGlobal(contextMenuPosition(naLista)));
}

void frmMareldo::onSpaceKey()
{
    const bool marcar = !fl_SelecionadosMarcados();
    QItemSelectionModel* selection = m_ui.lstProjetos->selectionModel();
    const QModelIndex current = selection->currentIndex();
    for (int i = 0; i < m_model->count(); ++i) {
        if (selection->isRowSelected(i) && !(current.isValid() && current.row() == i))
            m_model->setChecked(i, marcar);
    }
    // The list toggles the check box of its current cell: make that the row's first cell.
    if (current.isValid() && current.column() != 0)
        selection->setCurrentIndex(m_model->index(current.row(), 0), QItemSelectionModel::NoUpdate);
}

void frmMareldo::sl_SelecionaTudo()
{
    QItemSelectionModel* selection = m_ui.lstProjetos->selectionModel();
    if (m_model->count() == 0)
        return;
    selection->select(
        QItemSelection(m_model->index(0, 0),
                       m_model->index(m_model->count() - 1, ProjectListModel::ColumnCount - 1)),
        QItemSelectionModel::Select);
}

bool frmMareldo::fl_SelecionadosMarcados() const
{
    const QItemSelectionModel* selection = m_ui.lstProjetos->selectionModel();
    for (int i = 0; i < m_model->count(); ++i) {
        if (selection->isRowSelected(i) && !m_model->row(i).checked)
            return false;
    }
    return true;
}

void frmMareldo::sl_AplicaIdioma()
{
    struct Caption
    {
        QAction* item;
        int id;
    };
    struct Tip
    {
        QToolBar* toolbar;
        const char* key;
        int id;
    };
    const Caption captions[] = {
        {m_ui.mnabrir, LocalizedTexts::Open},
        {m_ui.mnnovo, LocalizedTexts::New},
        {m_ui.mnsalvar, LocalizedTexts::Save},
        {m_ui.mnSalvarComo, LocalizedTexts::SaveAs},
        {m_ui.mnSair, LocalizedTexts::Exit},
        {m_ui.mnarq->menuAction(), LocalizedTexts::FileMenu},
        {m_ui.mncompsel, LocalizedTexts::BuildSelected},
        {m_ui.mncomptudo, LocalizedTexts::BuildAll},
        {m_ui.mnParar, LocalizedTexts::Stop},
        {m_ui.mnpCompilar, LocalizedTexts::BuildThisProject},
        {m_ui.mnResultado, LocalizedTexts::ShowLastResult},
        {m_ui.mnOrdena, LocalizedTexts::SortByBuildOrder},
        {m_ui.mnAcoes->menuAction(), LocalizedTexts::ActionsMenu},
        {m_ui.mnAjuda->menuAction(), LocalizedTexts::HelpMenu},
        {m_ui.mnsobre, LocalizedTexts::About},
        {m_ui.mnLegenda, LocalizedTexts::Legend},
        {m_ui.mnconf, LocalizedTexts::Configuration},
        {m_ui.mnpMarcaTodos, LocalizedTexts::CheckAll},
        {m_ui.mnpDesmarcaTodos, LocalizedTexts::UncheckAll},
        {m_ui.mnpMarcaDesatualizados, LocalizedTexts::CheckStale},
        {m_ui.mnpApagar, LocalizedTexts::DeleteRow},
        {m_ui.mnpAtualizar, LocalizedTexts::RefreshList},
    };
    const Tip tips[] = {
        {m_ui.ToolbarFilho, "procurar", LocalizedTexts::AddProjects},
        {m_ui.ToolbarFilho, "apagar", LocalizedTexts::DeleteProject},
        {m_ui.ToolbarFilho, "sobe", LocalizedTexts::MoveUp},
        {m_ui.ToolbarFilho, "desce", LocalizedTexts::MoveDown},
        {m_ui.ToolbarFilho, "addallvbp", LocalizedTexts::AddFolder},
        {m_ui.Toolbar, "novo", LocalizedTexts::New},
        {m_ui.Toolbar, "abrir", LocalizedTexts::Open},
        {m_ui.Toolbar, "salvar", LocalizedTexts::Save},
        {m_ui.Toolbar, "compilatudo", LocalizedTexts::BuildAll},
        {m_ui.Toolbar, "compilaatual", LocalizedTexts::BuildSelected},
        {m_ui.Toolbar, "parar", LocalizedTexts::StopTip},
        {m_ui.Toolbar, "sair", LocalizedTexts::Exit},
    };
    try {
        for (const Caption& caption : captions)
            caption.item->setText(LocalizedTexts::text(caption.id));
        for (const Tip& tip : tips) {
            const QString key = QString::fromLatin1(tip.key);
            QAction* button = frmMareldoUi::button(tip.toolbar, key);
            if (!button)
                throw MareldoError(ErrorNumber::ElementNotFound, QStringLiteral("sl_AplicaIdioma"),
                                   QStringLiteral("Element not found: %1").arg(key));
            button->setToolTip(LocalizedTexts::text(tip.id));
        }
    } catch (const MareldoError& error) {
        m_prompts->message(error.description(), Prompts::Icon::Error);
    }
}

void frmMareldo::nameResolutionFailed(const QString& description)
{
    m_prompts->message(description, Prompts::Icon::None);
}

void frmMareldo::sl_AnalisaProjeto(const QString& path)
{
    addAnalysed(ProjectStatus::classify(path, m_log, this));
}

void frmMareldo::addAnalysed(const ProjectRow& row)
{
    m_model->sl_AdicionaItem(row);
    QCoreApplication::processEvents();
}

QString frmMareldo::statusText() const
{
    return m_ui.statusTextPanel->text();
}

void frmMareldo::setStatusText(const QString& text)
{
    m_ui.statusTextPanel->setText(text);
}

void frmMareldo::connectCommands()
{
    m_toolbarCommands = {
        {QStringLiteral("novo"), [this] { sl_NovaLista(); }},
        {QStringLiteral("abrir"), [this] { sl_AbreLista(QString()); }},
        {QStringLiteral("salvar"), [this] { sl_SalvaLista(); }},
        {QStringLiteral("compilatudo"), [this] { sl_CompilaTudo(); }},
        {QStringLiteral("compilaatual"), [this] { sl_CompilaSelecionados(); }},
        {QStringLiteral("parar"), [this] { m_build.cancel(); }},
        {QStringLiteral("sair"), [this] { sl_Sair(); }},
    };
    m_childToolbarCommands = {
        {QStringLiteral("procurar"), [this] { sl_AdicionaProjetos(); }},
        {QStringLiteral("apagar"), [this] { sl_ApagaProjeto(); }},
        {QStringLiteral("sobe"), [this] { sl_SobeProjeto(); }},
        {QStringLiteral("desce"), [this] { sl_DesceProjeto(); }},
        {QStringLiteral("addallvbp"), [this] { sl_AdicionaVBPsPasta(); }},
        {QStringLiteral("refresh"), [this] { sl_AtualizaLista(); }},
    };
    connect(m_ui.Toolbar, &QToolBar::actionTriggered, this, &frmMareldo::Toolbar_ButtonClick);
    connect(m_ui.ToolbarFilho, &QToolBar::actionTriggered, this,
            &frmMareldo::ToolbarFilho_ButtonClick);

    const auto bind = [this](QAction* item, auto command) {
        connect(item, &QAction::triggered, this, command);
    };
    bind(m_ui.mnnovo, [this] { sl_NovaLista(); });
    bind(m_ui.mnabrir, [this] { sl_AbreLista(QString()); });
    bind(m_ui.mnsalvar, [this] { sl_SalvaLista(); });
    bind(m_ui.mnSalvarComo, [this] { m_listFile.saveListAs(); });
    bind(m_ui.mnSair, [this] { sl_Sair(); });
    bind(m_ui.mnpSelTudo, [this] { sl_SelecionaTudo(); });
    bind(m_ui.mncomptudo, [this] { sl_CompilaTudo(); });
    bind(m_ui.mncompsel, [this] { sl_CompilaSelecionados(); });
    bind(m_ui.mnParar, [this] { m_build.cancel(); });
    bind(m_ui.mnpCompilar, [this] { m_build.buildCurrent(); });
    bind(m_ui.mnResultado, [this] { m_build.showLastResult(); });
    bind(m_ui.mnOrdena, [this] { m_listEdit.sortForBuild(); });
    bind(m_ui.mnpAbrirVB, [this] { openInVisualBasic(); });
    bind(m_ui.mnpMarcaTodos, [this] { m_listEdit.checkAll(true); });
    bind(m_ui.mnpDesmarcaTodos, [this] { m_listEdit.checkAll(false); });
    bind(m_ui.mnpMarcaDesatualizados, [this] { m_listEdit.checkOutOfDate(); });
    bind(m_ui.mnpApagar, [this] { sl_ApagaProjeto(); });
    bind(m_ui.mnpAtualizar, [this] { sl_AtualizaLista(); });
    bind(m_ui.mnsobre, [this] { m_prompts->showAbout(Addresses::from(*m_settings).contact); });
    bind(m_ui.mnLegenda, [this] { m_prompts->showLegend(); });
    bind(m_ui.mnconf, [this] {
        m_prompts->showConfig();
        sl_AplicaIdioma();
    });
    bind(m_ui.mnHP, [this] { m_prompts->openAddress(Addresses::from(*m_settings).homePage); });
}

void frmMareldo::dispatch(const QList<Comando>& comandos, const QString& key)
{
    for (const Comando& comando : comandos) {
        if (comando.key == key) {
            comando.run();
            return;
        }
    }
}

void frmMareldo::Toolbar_ButtonClick(QAction* button)
{
    const QPointer<frmMareldo> self(this);
    dispatch(m_toolbarCommands, button->objectName());
    // The main toolbar leaves no status text behind, but a batch's summary of successes.
    if (self && (statusText().isEmpty() || statusText() != m_build.summaryLeft()))
        setStatusText(QString());
}

void frmMareldo::ToolbarFilho_ButtonClick(QAction* button)
{
    dispatch(m_childToolbarCommands, button->objectName());
}
