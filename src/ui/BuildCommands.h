#pragma once

#include "builder/BatchHost.h"
#include "builder/CompilerCommand.h"
#include "platform/ProcessStart.h"
#include "ui/ResultOpener.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class MainWindowContext;
class NameFailureReporter;
class BatchBuild;
class BuildRegistration;
class ParallelBuild;
class ProjectBuild;
class RunRecorder;
class QSettings;
class StatusPanel;
struct frmMareldoUi;

// The window's side of the builds: Build All, Build Selected and the open command, with the
// commands locked while a batch runs and the list kept up to date as it goes.
class BuildCommands : public BatchHost, private ResultOpener
{
public:
    BuildCommands(MainWindowContext& window, const frmMareldoUi& ui,
                  NameFailureReporter& nameReporter);
    ~BuildCommands() override;

    // At start-up and after the Configuration window: the compiler (MARELDO_VB6, else the one
    // chosen in `settings`, else the one installed), the time limit of each build and how many
    // compilers Build All and Build Selected run at once, and the history the batches add to.
    void updateCompilerCommand(QSettings& settings);
    const CompilerCommand& compilerCommand() const { return m_compilerCommand; }
    void setTimeLimit(std::chrono::milliseconds limit) { m_limit = limit; }

    void sl_CompilaTudo();
    void sl_CompilaSelecionados();
    // Opens the current row's project in the development environment; does not wait for it.
    void openInVisualBasic();
    // The counts and a batch's progress beside the status text, once the window has them.
    void setStatusPanel(StatusPanel* panel) { m_statusPanel = panel; }
    // How the compiler is started to open a project; tests record the starts.
    using ProgramStart = std::function<bool(const QString& program, const QStringList& arguments)>;
    void setProgramStart(ProgramStart start) { m_programStart = std::move(start); }
    // Builds the current row alone, as a batch of one: locked, with the result window.
    void buildCurrent();
    // The result window again, with the output log as the last command left it.
    void showLastResult();
    // The summary a batch of successes left in the status text, which the toolbar leaves there.
    const QString& summaryLeft() const { return m_summaryLeft; }
    // Ends a running compiler and the batch after it (Stop, or the window closing).
    void cancel();

    // BatchHost
    void bringIntoView(int row) override;
    void setStatusText(const QString& text) override;
    void setProgressMaximum(int maximum) override;
    void setProgressValue(int value) override;
    void buildStarting(int number, int total) override;
    void sl_Bloqueia() override;
    void sl_Desbloqueia() override;
    void showResult(const QString& summary) override;
    void showSummary(const QString& summary) override;
    void reportFailure(const QString& description) override;
    void tellProblem(const QString& description) override;
    bool askTryAgain(const QString& question) override;
    bool stopRequested() const override;

private:
    template <typename Command> void run(Command command);
    // ResultOpener: what a double-click in the result window opens.
    void openSource(const QString& file) override;
    void openProject(const QString& project) override;
    ResultDetails details();
    // Adds the batch to the history, once, before its result shows: "Open report" shows it too.
    void keepHistory();
    // Writes the history's page beside it and opens it in the system's browser.
    void openReport();
    // What a batch shows at its end names the profile it was built with.
    QString withProfile(const QString& summary) const;

    MainWindowContext& m_window;
    const frmMareldoUi& m_ui;
    NameFailureReporter& m_nameReporter;
    CompilerCommand m_compilerCommand;
    ProgramStart m_programStart = ProcessStart::startDetachedWithFocus;
    std::chrono::milliseconds m_limit;
    QString m_summaryLeft;
    int m_compilers = 1;
    QPointer<ProjectBuild> m_running;
    StatusPanel* m_statusPanel = nullptr;
    // Where the keys went before the batch locked the buttons: a locked button that had the
    // focus hands it on, and the batch's end gives it back.
    QPointer<QWidget> m_focusBefore;
    const BatchBuild* m_batch = nullptr;     // while one runs
    QList<ProjectError> m_lastErrors;        // of the last batch, for the last result
    ParallelBuild* m_atOnce = nullptr;       // while a batch runs several compilers
    QString m_historyFile;                   // empty: no history is kept
    std::unique_ptr<RunRecorder> m_recorder; // while a batch runs, until its history is kept
    QString m_profileName;                   // of the last batch
    // While a batch runs: what follows its builds.
    BuildRegistration* m_registration = nullptr;
};
