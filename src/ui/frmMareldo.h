#pragma once

#include "analysis/NameFailureReporter.h"
#include "platform/OutputLog.h"
#include "projectlist/clsINIParser.h"
#include "ui/BuildCommands.h"
#include "ui/DeletedRows.h"
#include "ui/EventPump.h"
#include "ui/frmMareldoUi.h"
#include "ui/ImageList.h"
#include "ui/ListEditCommands.h"
#include "ui/ListFileCommands.h"
#include "ui/MainWindowContext.h"
#include "ui/MainWindowLayout.h"
#include "ui/OuterPlacement.h"
#include "ui/RegistrationCommands.h"
#include "ui/UnsavedChanges.h"

#include <QMainWindow>

#include <memory>

class ExactCheck;
class ListFilter;
class FindingsPane;
class ProfileChoice;
class LogPane;
class StatusPanel;
class ProjectListModel;
class Prompts;
class QSettings;

// The main window: the project list, its toolbars and menus, the status bar and the saved place.
class frmMareldo : public QMainWindow, private NameFailureReporter, private MainWindowContext
{
    Q_OBJECT

public:
    // Settings and the output log can be given for tests; otherwise the user's own are used.
    explicit frmMareldo(QSettings* settings = nullptr, QWidget* parent = nullptr);
    ~frmMareldo() override;

    void setPrompts(Prompts* prompts);
    void setOutputLog(const OutputLog& log);
    const OutputLog& outputLog() const { return m_log; }

    // The start-up sequence: set-up, title, images, the saved place and the texts; then, when
    // the command line names a list, the window is shown and the list opened.
    void Load(const QString& commandLine);

    // The command line as one text with its double quotes removed.
    static QString listFromCommandLine(const QStringList& arguments);

    const frmMareldoUi& ui() const { return m_ui; }
    ProjectListModel* model() const { return m_model; }
    const MainWindowLayout& layoutMargins() const { return m_margins; }
    clsINIParser& ini() override { return m_ini; }
    QString statusText() const;
    bool longCommandRunning() const override { return m_longCommand; }

    void sl_PreparaJanela();
    void setBaseTitle(const QString& title);
    void loadImages();
    void sl_RestauraPosicao();
    void sl_AplicaIdioma();
    void sl_Sair();

    void sl_AnalisaProjeto(const QString& path) override;
    void addAnalysed(const ProjectRow& row) override;
    void readingStarts() override { m_eventPump.startAfresh(); }
    void letEventsRun() override { m_eventPump.turn(); }
    NameFailureReporter* nameReporter() override { return this; }
    std::unique_ptr<ExactSession> exactSession() override;
    std::chrono::milliseconds dialogGrace() const override;
    bool unattended() const override;
    ProfileChoice& profileChoice() override { return *m_profiles; }
    void useExactCheck(ExactCheck* check) override { m_exactCheck = check; }

    // The list file and the list editing commands.
    void sl_AbreLista(const QString& path) { m_listFile.sl_AbreLista(path); }
    // One of the recent lists; one no longer there leaves them, with a message.
    void openRecentList(const QString& path);
    // The rows the filter box leaves in view, in list order.
    QList<int> visibleRows() const;
    int fl_QtdProjetos() { return m_listFile.fl_QtdProjetos(); }
    void sl_SalvaLista() { m_listFile.sl_SalvaLista(); }
    void saveListAs() { m_listFile.saveListAs(); }
    void sl_NovaLista() { m_listFile.sl_NovaLista(); }
    static QString fl_NomeArquivo(const QString& path)
    {
        return ListFileCommands::fl_NomeArquivo(path);
    }
    void sl_AdicionaProjetos() { m_listEdit.sl_AdicionaProjetos(); }
    void sl_ApagaProjeto() { m_listEdit.sl_ApagaProjeto(); }
    void undoDelete() { m_listEdit.undoDelete(); }
    bool hasUnsavedChanges() const { return m_unsaved.pending(); }
    void sl_SobeProjeto() { m_listEdit.sl_SobeProjeto(); }
    void sl_DesceProjeto() { m_listEdit.sl_DesceProjeto(); }
    void sl_AtualizaLista() { m_listEdit.sl_AtualizaLista(); }
    void sl_AdicionaVBPsPasta() { m_listEdit.sl_AdicionaVBPsPasta(); }
    void checkAll(bool checked) { m_listEdit.checkAll(checked); }
    void checkOutOfDate() { m_listEdit.checkOutOfDate(); }
    void sortForBuild() { m_listEdit.sortForBuild(); }

    // Builds and the development environment.
    void sl_CompilaTudo() { m_build.sl_CompilaTudo(); }
    void sl_CompilaSelecionados() { m_build.sl_CompilaSelecionados(); }
    void buildCurrent() { m_build.buildCurrent(); }
    void stopBuild() { m_build.cancel(); }
    void showLastResult() { m_build.showLastResult(); }
    void sl_Bloqueia() { m_build.sl_Bloqueia(); }
    void sl_Desbloqueia() { m_build.sl_Desbloqueia(); }
    void openInVisualBasic() { m_build.openInVisualBasic(); }
    // The current row's compiled file registered or unregistered (ActiveX projects only).
    void registerCurrent() { m_registration.registerCurrent(); }
    void unregisterCurrent() { m_registration.unregisterCurrent(); }
    void setProgramStart(BuildCommands::ProgramStart start)
    {
        m_build.setProgramStart(std::move(start));
    }
    const CompilerCommand& compilerCommand() const { return m_build.compilerCommand(); }
    void setBuildTimeLimit(std::chrono::milliseconds limit) { m_build.setTimeLimit(limit); }

    void sl_SelecionaTudo();
    bool fl_SelecionadosMarcados() const;

    // The log pane under the list, shown or hidden; it follows the output log live.
    void toggleLogPane();
    LogPane* logPane() const { return m_logPane; }
    // Actions > Check: what would stand in the way of building the rows, in the findings pane.
    void checkProjects();
    FindingsPane* findingsPane() const { return m_findingsPane; }
    // The list's counts, or how far a batch is.
    QString batchStatusText() const;

    // The Help menu, and the configuration, after which the texts are applied again.
    void openHomePage();
    void showLegend();
    void showAbout();
    void showConfiguration();

    // Where the context menu opens for a right-button release at a point of the list.
    QPoint contextMenuPosition(QPoint naLista) const;
    // The row under the point becomes the current one, as a right-button press makes it; "Why?"
    // is enabled when that row has reasons to tell.
    void showContextMenu(QPoint naLista);
    // The menu of the current row from the keyboard (Shift+F10, the Menu key), beside the row.
    void showContextMenuAtCurrentRow();
    // Why the current row's project is to be rebuilt or is current, in a message box.
    void explainRow();

    // A toolbar button runs the command of its key; a key with no command runs nothing.
    void Toolbar_ButtonClick(QAction* button);
    void ToolbarFilho_ButtonClick(QAction* button);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Files dropped on the window: a list opens, projects and groups are added; nothing is taken
    // while a long command runs.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What the commands use of the window.
    ProjectListModel& rows() override { return *m_model; }
    QTreeView* lstProjetos() override { return m_ui.lstProjetos; }
    QProgressBar* pbCompilacao() override { return m_ui.pbCompilacao; }
    void setStatusText(const QString& text) override;
    Prompts& prompts() override { return *m_prompts; }
    const OutputLog& log() const override { return m_log; }
    QString baseTitle() const override { return m_baseTitle; }
    void setTitle(const QString& title) override { setWindowTitle(title); }
    QString& dialogFileName() override { return m_cdFileName; }
    void listFileUsed(const QString& path) override;
    UnsavedChanges& unsavedChanges() override { return m_unsaved; }
    DeletedRows& deletedRows() override { return m_deleted; }
    void setLongCommandRunning(bool running) override { m_longCommand = running; }
    bool closing() const override { return m_closing; }

    void nameResolutionFailed(const QString& description) override;
    void layOut();
    void placeProgress();
    void savePosition();
    void onSpaceKey();
    int currentRow() const;
    void connectCommands();
    void fillRecentMenu();
    void restoreColumnWidths();
    void saveColumnWidths();
    QSize clientAreaTwips() const;

    frmMareldoUi m_ui;
    ProjectListModel* m_model;
    EventPump m_eventPump;               // turned once a row while a list is read
    ListFilter* m_filter = nullptr;      // owned by the filter box
    ProfileChoice* m_profiles = nullptr; // a child of the window, from its set-up on
    ImageList m_imgLstToolBar;
    ImageList m_imglstDisabled;
    ImageList m_ilLVW;
    MainWindowLayout m_margins;
    OuterPlacement m_placement;
    QString m_baseTitle;
    clsINIParser m_ini;
    OutputLog m_log;
    std::unique_ptr<QSettings> m_ownSettings;
    QSettings* m_settings;
    std::unique_ptr<Prompts> m_ownPrompts;
    Prompts* m_prompts;
    bool m_longCommand = false;
    bool m_closing = false;
    bool m_prepared = false;
    StatusPanel* m_statusPanel = nullptr;
    LogPane* m_logPane = nullptr;
    FindingsPane* m_findingsPane = nullptr;
    QString m_cdFileName; // what the one file dialog starts with next time
    // While a long command holds the list's state file.
    ExactCheck* m_exactCheck = nullptr;
    UnsavedChanges m_unsaved{*m_model, [this] { m_listFile.showTitle(); }};
    DeletedRows m_deleted;
    ListFileCommands m_listFile{*this};
    ListEditCommands m_listEdit{*this};
    BuildCommands m_build{*this, m_ui, *this};
    RegistrationCommands m_registration{*this, m_ui};
};
