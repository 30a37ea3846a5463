#include "ui/frmMareldo.h"

#include "analysis/BuildState.h"
#include "analysis/OverrideScope.h"
#include "analysis/ProjectStatus.h"
#include "builder/ExactSession.h"
#include "platform/MareldoError.h"
#include "platform/OutputLogBatch.h"
#include "platform/PathLookup.h"
#include "platform/UserSettings.h"
#include "platform/WinPath.h"
#include "projectlist/DroppedFiles.h"
#include "projectlist/ProjectListFile.h"
#include "projectlist/ProjectListModel.h"
#include "ui/Addresses.h"
#include "ui/AppStart.h"
#include "ui/clsCarregaImagens.h"
#include "ui/ColumnWidthsSetting.h"
#include "ui/CompatWording.h"
#include "ui/DialogGraceSetting.h"
#include "ui/ErrorWording.h"
#include "ui/ExactCheckSetting.h"
#include "ui/FindingsPane.h"
#include "ui/ListFilter.h"
#include "ui/LocalizedTexts.h"
#include "ui/LogPane.h"
#include "ui/ProfileChoice.h"
#include "ui/QtPrompts.h"
#include "ui/ReasonSentences.h"
#include "ui/RecentListsSetting.h"
#include "ui/ScreenFit.h"
#include "ui/StatusPanel.h"
#include "ui/Twips.h"
#include "ui/UnattendedSetting.h"
#include "ui/WindowCommands.h"
#include "ui/WindowPosition.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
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
    m_ownPrompts = std::make_unique<QtPrompts>(this, *m_settings);
    m_prompts = m_ownPrompts.get();

    AppStart::initResources();
    m_ui.setupUi(this);
    m_profiles = new ProfileChoice(this);
    m_profiles->addTo(m_ui.Toolbar);
    m_profiles->setListFile([this] { return m_ini.ArquivoINI; });
    m_profiles->setFolderChooser(
        [this](const QString& title) { return m_prompts->chooseFolder(title); });
    // Another profile makes other compiled files: the list is analysed again for it.
    connect(m_profiles, &ProfileChoice::chosen, this, [this] {
        if (m_model->count() > 0)
            sl_AtualizaLista();
    });
    m_profiles->setFailureReporter(
        [this](const QString& why) { m_prompts->message(why, Prompts::Icon::Error); });
    for (const QString& key : kStatusKeys)
        m_ilLVW.add(key,
                    QPixmap(QStringLiteral(":/images/status/") + key + QStringLiteral(".png")));
    m_model->setStatusImages([this](const QString& key) -> QVariant {
        return m_ilLVW.contains(key) ? QVariant(m_ilLVW.picture(key)) : QVariant();
    });
    m_model->setStatusTips(&ReasonSentences::toolTip);
    m_model->setErrorWording(&ErrorWording::shown);
    m_model->setCompatWording(&CompatWording::shown);
    m_ui.lstProjetos->setModel(m_model);
    restoreColumnWidths();
    m_filter = new ListFilter(m_ui.filterBox, m_ui.lstProjetos, *m_model);
    setAcceptDrops(true);
    m_ui.lstProjetos->installEventFilter(this);
    m_ui.lstProjetos->viewport()->installEventFilter(this);
    m_ui.progressPanel->installEventFilter(this);
    // "Why?" is disabled only while the menu is open on a row with nothing to tell; its key works
    // on whatever row is current, and tells nothing of a row without reasons.
    // Register and Unregister are shown only on an ActiveX row; their keys work on any row, and do
    // nothing on another.
    connect(m_ui.mnpOp, &QMenu::aboutToHide, this, [this] {
        m_ui.whyItem->setEnabled(true);
        m_ui.registerItem->setVisible(true);
        m_ui.unregisterItem->setVisible(true);
    });
    // The frame and the list follow the client area, whatever changes it: the window's size, the
    // toolbar growing to its pictures, the menu bar taking a second line.
    centralWidget()->installEventFilter(this);
    m_statusPanel = new StatusPanel(m_ui.batchPanel, *m_model, this);
    m_build.setStatusPanel(m_statusPanel);
    m_logPane = new LogPane(this);
    addDockWidget(Qt::BottomDockWidgetArea, m_logPane);
    m_logPane->hide();
    m_ui.logPaneItem->setCheckable(true);
    m_logPane->follow(m_log.path());
    connect(m_logPane, &QDockWidget::visibilityChanged, m_ui.logPaneItem, &QAction::setChecked);
    m_findingsPane = new FindingsPane(this);
    addDockWidget(Qt::BottomDockWidgetArea, m_findingsPane);
    m_findingsPane->hide();
    connectCommands();
}

void frmMareldo::setOutputLog(const OutputLog& log)
{
    m_log = log;
    m_logPane->follow(m_log.path());
}

void frmMareldo::toggleLogPane()
{
    m_logPane->setVisible(!m_logPane->isVisible());
}

void frmMareldo::checkProjects()
{
    // The rows may be changing under an opening or a batch: the check waits for its end. While it
    // reads, the window stays alive and refuses what would change the rows; closing ends it.
    if (m_longCommand)
        return;
    m_longCommand = true;
    const auto ended = qScopeGuard([this] {
        m_longCommand = false;
        m_ui.pbCompilacao->setValue(0);
    });
    const QList<ProjectRow> rows = m_model->rows();
    m_ui.pbCompilacao->setMaximum(std::max<int>(1, int(rows.size())));
    m_findingsPane->check(rows, [this](qsizetype checked) {
        m_ui.pbCompilacao->setValue(int(checked));
        QCoreApplication::processEvents();
        return !m_closing;
    });
    if (m_closing)
        return;
    m_findingsPane->show();
    m_findingsPane->raise();
    setStatusText(m_findingsPane->summary());
}

QString frmMareldo::batchStatusText() const
{
    return m_ui.batchPanel->text();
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
    m_build.updateCompilerCommand(*m_settings);
    sl_RestauraPosicao();
    sl_AplicaIdioma();
    if (commandLine.isEmpty())
        return;
    // Opening the list may show the result window or a message: over the main window, shown
    // first at its saved place, never alone at the screen's corner before it.
    show();
    m_listFile.openAtStart(QString(commandLine).remove(QLatin1Char('"')));
    // A result window or a message at the start took the focus; on some systems it comes back
    // to the first button of the window rather than to the list.
    m_ui.lstProjetos->setFocus(Qt::OtherFocusReason);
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
    m_listFile.showTitle();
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
    // The saved values are the outer geometry, as saving takes it; kept within the screens of
    // this run, which may be smaller, scaled or fewer than those of the run that saved them.
    m_placement.place(*this, ScreenFit::fitOnScreens(QRect(Twips::toPixels(saved.left(), dpi),
                                                           Twips::toPixels(saved.top(), dpi),
                                                           Twips::toPixels(saved.width(), dpi),
                                                           Twips::toPixels(saved.height(), dpi))));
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
    // Changes not saved are settled first; cancelled, the window and any batch go on.
    if (!m_closing && !m_listFile.settleUnsaved()) {
        event->ignore();
        return;
    }
    // A long command still running ends at its next step.
    m_closing = true;
    m_build.cancel();
    m_registration.cancel();
    savePosition();
    saveColumnWidths();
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
    // The filter box above the list is as wide as the list, however the list is sized.
    if (watched == m_ui.lstProjetos && event->type() == QEvent::Resize)
        m_ui.filterBox->resize(m_ui.lstProjetos->width(), m_ui.filterBox->height());
    if (watched == m_ui.lstProjetos && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space)
            onSpaceKey(); // then the list toggles its current row itself
        if (key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            showContextMenuAtCurrentRow();
            return true;
        }
    }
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
    const QModelIndex under = m_ui.lstProjetos->indexAt(naLista);
    if (under.isValid())
        m_ui.lstProjetos->selectionModel()->setCurrentIndex(under, QItemSelectionModel::NoUpdate);
    const int row = currentRow();
    m_ui.whyItem->setEnabled(row >= 0 && !m_model->row(row).reasons.isEmpty());
    const bool activeX = row >= 0 && RegistrationCommands::offeredFor(m_model->row(row));
    m_ui.registerItem->setVisible(activeX);
    m_ui.unregisterItem->setVisible(activeX);
    m_ui.mnpOp->popup(mapToGlobal(contextMenuPosition(naLista)));
}

void frmMareldo::showContextMenuAtCurrentRow()
{
    QTreeView* list = m_ui.lstProjetos;
    const QModelIndex current = list->selectionModel()->currentIndex();
    if (!current.isValid()) {
        showContextMenu(QPoint());
        return;
    }
    list->scrollTo(current);
    // Where a click on the row's first cell would have opened it.
    const QRect cell = list->visualRect(m_model->index(current.row(), 0));
    showContextMenu(QPoint(cell.left() + cell.height(), cell.center().y()));
}

int frmMareldo::currentRow() const
{
    const QModelIndex current = m_ui.lstProjetos->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void frmMareldo::explainRow()
{
    const int row = currentRow();
    const QString why = row < 0 ? QString() : ReasonSentences::explanation(m_model->row(row));
    if (!why.isEmpty())
        m_prompts->message(why, Prompts::Icon::Information);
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
    try {
        m_ui.recentMenu->setTitle(LocalizedTexts::text(LocalizedTexts::RecentLists));
        m_ui.filterBox->setPlaceholderText(LocalizedTexts::text(LocalizedTexts::FilterPlaceholder));
        WindowCommands::applyTexts(m_ui);
        m_ui.Label->setText(LocalizedTexts::text(LocalizedTexts::Loading));
        m_profiles->applyTexts();
    } catch (const MareldoError& error) {
        m_prompts->message(error.description(), Prompts::Icon::Error);
    }
}

void frmMareldo::nameResolutionFailed(const QString& description)
{
    // The log so far is on disk while the message waits (the log pane reads it meanwhile).
    OutputLogBatch::flushInForce();
    m_prompts->message(description, Prompts::Icon::None);
}

void frmMareldo::sl_AnalisaProjeto(const QString& path)
{
    const OverrideScope profile(m_profiles->chosenOverrides());
    addAnalysed(ProjectStatus::classify(path, m_log, this, m_exactCheck));
}

std::unique_ptr<ExactSession> frmMareldo::exactSession()
{
    // The list's own state file: with no list file there is nowhere to keep it.
    if (!ExactCheckSetting(*m_settings).isOn() || m_ini.ArquivoINI.isEmpty())
        return nullptr;
    auto session = std::make_unique<ExactSession>(BuildState::defaultPathFor(m_ini.ArquivoINI),
                                                  m_build.compilerCommand());
    // The analyses and builds of the window are made with the chosen profile.
    session->addOverrides(m_profiles->chosenOverrides());
    return session;
}

std::chrono::milliseconds frmMareldo::dialogGrace() const
{
    return DialogGraceSetting(*m_settings).grace();
}

bool frmMareldo::unattended() const
{
    return UnattendedSetting(*m_settings).isOn();
}

void frmMareldo::addAnalysed(const ProjectRow& row)
{
    m_model->sl_AdicionaItem(row);
    letEventsRun();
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
    connect(m_ui.Toolbar, &QToolBar::actionTriggered, this, &frmMareldo::Toolbar_ButtonClick);
    connect(m_ui.ToolbarFilho, &QToolBar::actionTriggered, this,
            &frmMareldo::ToolbarFilho_ButtonClick);
    WindowCommands::connectItems(m_ui, *this);
    connect(m_ui.recentMenu, &QMenu::aboutToShow, this, &frmMareldo::fillRecentMenu);
}

void frmMareldo::fillRecentMenu()
{
    QMenu* menu = m_ui.recentMenu;
    menu->clear();
    const QStringList paths = RecentListsSetting(*m_settings).paths();
    for (int i = 0; i < paths.size(); ++i) {
        // Numbered for the keyboard; the path itself may hold an "&".
        QString caption = paths[i];
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(caption));
        item->setObjectName(QStringLiteral("recentList%1").arg(i + 1));
        connect(item, &QAction::triggered, this, [this, path = paths[i]] { openRecentList(path); });
    }
    if (paths.isEmpty())
        menu->addAction(LocalizedTexts::text(LocalizedTexts::NoRecentLists))->setEnabled(false);
}

void frmMareldo::openRecentList(const QString& path)
{
    m_listFile.openRecent(
        path, [this](const QString& gone) { RecentListsSetting(*m_settings).remove(gone); });
}

void frmMareldo::listFileUsed(const QString& path)
{
    RecentListsSetting(*m_settings).add(path);
}

QList<int> frmMareldo::visibleRows() const
{
    return m_filter->visibleRows();
}

void frmMareldo::restoreColumnWidths()
{
    const qreal dpi = logicalDpiX();
    QList<int> widths = ColumnWidthsSetting(*m_settings).widths(ProjectListModel::ColumnCount);
    for (int column = 0; column < ProjectListModel::ColumnCount; ++column)
        m_ui.lstProjetos->setColumnWidth(
            column, Twips::toPixels(widths.isEmpty() ? ProjectListModel::columnWidthTwips(column)
                                                     : widths[column],
                                    dpi));
}

void frmMareldo::saveColumnWidths()
{
    const qreal dpi = logicalDpiX();
    QList<int> widths;
    for (int column = 0; column < ProjectListModel::ColumnCount; ++column)
        widths.append(Twips::fromPixels(m_ui.lstProjetos->columnWidth(column), dpi));
    ColumnWidthsSetting(*m_settings).save(widths);
}

void frmMareldo::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_longCommand && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void frmMareldo::dropEvent(QDropEvent* event)
{
    // Refused during a batch, as every command that changes the list is.
    if (m_longCommand || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.append(QDir::toNativeSeparators(url.toLocalFile()));
    }
    const DroppedFiles dropped(paths);
    if (dropped.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // A list dropped is another list: the projects dropped with it have no list to join yet.
    if (!dropped.list().isEmpty())
        sl_AbreLista(dropped.list());
    else
        m_listEdit.addFiles(dropped.projects());
}

void frmMareldo::openHomePage()
{
    m_prompts->openAddress(Addresses::from(*m_settings).homePage);
}

void frmMareldo::showLegend()
{
    m_prompts->showLegend();
}

void frmMareldo::showAbout()
{
    m_prompts->showAbout(Addresses::from(*m_settings).contact);
}

void frmMareldo::showConfiguration()
{
    m_prompts->showConfig();
    // The next build starts the compiler and keeps the limit just chosen.
    m_build.updateCompilerCommand(*m_settings);
    sl_AplicaIdioma();
}

void frmMareldo::Toolbar_ButtonClick(QAction* button)
{
    const QPointer<frmMareldo> self(this);
    WindowCommands::runButton(*this, WindowCommands::Bar::Main, button->objectName());
    // The main toolbar leaves no status text behind, but a batch's summary of successes.
    if (self && (statusText().isEmpty() || statusText() != m_build.summaryLeft()))
        setStatusText(QString());
}

void frmMareldo::ToolbarFilho_ButtonClick(QAction* button)
{
    WindowCommands::runButton(*this, WindowCommands::Bar::List, button->objectName());
}
