/*
 * Turns the window's build commands into batches and shows what a batch reports back. The build
 * commands go through run(), which creates the builder, the batch and their helpers for that one
 * call and hands the batch to the command. Meanwhile the batch calls this object back to lock the
 * commands, move the progress and show its result. Members point at the live objects so that
 * cancel() and details() can reach them. The settings come from updateCompilerCommand(), which has
 * to run before the first batch.
 */
#include "ui/BuildCommands.h"

#include "analysis/NameFailureReporter.h"
#include "builder/BatchBuild.h"
#include "builder/BuildRegistration.h"
#include "builder/ExactSession.h"
#include "builder/HtmlReport.h"
#include "builder/ParallelBuild.h"
#include "builder/ProjectBuild.h"
#include "builder/RunHistory.h"
#include "builder/RunRecorder.h"
#include "platform/MareldoError.h"
#include "platform/OutputLog.h"
#include "platform/ProcessStart.h"
#include "projectlist/clsINIParser.h"
#include "projectlist/ProjectListModel.h"
#include "ui/CompatWording.h"
#include "ui/CompilerCountSetting.h"
#include "ui/CompilerPathSetting.h"
#include "ui/frmMareldoUi.h"
#include "ui/HistoryFileSetting.h"
#include "ui/LocalizedTexts.h"
#include "ui/LongCommand.h"
#include "ui/MainWindowContext.h"
#include "ui/PaintPacing.h"
#include "ui/ProfileChoice.h"
#include "ui/Prompts.h"
#include "ui/StatusPanel.h"
#include "ui/TimeLimitSetting.h"
#include "ui/WindowCommands.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QJsonObject>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTreeView>
#include <QUrl>

BuildCommands::BuildCommands(MainWindowContext& window, const frmMareldoUi& ui,
                             NameFailureReporter& nameReporter)
    : m_window(window), m_ui(ui), m_nameReporter(nameReporter), m_limit(ProjectBuild::kDefaultLimit)
{
}

// Defined here because the header only forward-declares RunRecorder, and the unique_ptr holding
// one needs the complete type to delete it.
BuildCommands::~BuildCommands() = default;

// The settings are copied into members and not looked up again by a batch, so a changed setting
// has no effect until this is called. It also overwrites a limit given to setTimeLimit().
void BuildCommands::updateCompilerCommand(QSettings& settings)
{
    m_compilerCommand = CompilerCommand::configured(CompilerPathSetting(settings).path());
    m_limit = TimeLimitSetting(settings).limit();
    m_compilers = CompilerCountSetting(settings).count();
    m_historyFile = HistoryFileSetting(settings).path();
}

// Everything a batch needs lives on this function's stack, so the command has to finish its work
// with the batch before it returns.
template <typename Command> void BuildCommands::run(Command command)
{
    // A command asked for while another runs is dropped, not queued.
    if (m_window.longCommandRunning())
        return;
    // Declared first and so destroyed last: the command counts as running until the batch and its
    // builders are gone.
    const LongCommand running(m_window);
    if (!running.ownsLog())
        return;
    ProjectBuild builder(m_compilerCommand, m_window.log());
    builder.setTimeLimit(m_limit);
    builder.setDialogGrace(m_window.dialogGrace());
    // Taken once and given to both kinds of builder, so one batch is built with one profile. The
    // name is kept in a member because withProfile() needs it when the result shows.
    const BuildOverrides profile = m_window.profileChoice().chosenOverrides();
    builder.setOverrides(profile);
    m_profileName = m_window.profileChoice().chosenName();
    // Unattended, nothing the batch meets shows a box; an undecided result is told by the batch,
    // naming its project.
    const bool unattended = m_window.unattended();
    builder.setNameFailureReporter(unattended ? nullptr : &m_nameReporter);
    m_running = &builder;
    // Held for the batch only: the batch takes the list's state file when it starts.
    const std::unique_ptr<ExactSession> exact = m_window.exactSession();
    BatchBuild batch(m_window.rows(), *this, builder, m_window.log());
    batch.setExactSession(exact.get());
    batch.setTexts(LocalizedTexts::text(LocalizedTexts::Compiling),
                   LocalizedTexts::text(LocalizedTexts::TryAgain),
                   LocalizedTexts::text(LocalizedTexts::BuildSummary),
                   LocalizedTexts::text(LocalizedTexts::BuildSummaryWithWarnings));
    batch.setFailureTexts(LocalizedTexts::text(LocalizedTexts::FileNotFound),
                          LocalizedTexts::text(LocalizedTexts::NotBuiltOrNotDecided),
                          LocalizedTexts::text(LocalizedTexts::AndMore),
                          LocalizedTexts::text(LocalizedTexts::ResultUndecided));
    batch.setStoppedText(LocalizedTexts::text(LocalizedTexts::StoppedAfter));
    batch.setUnattended(unattended);
    batch.setRefusal(&CompatWording::refusalOf);
    // One compiler: the batch builds one project after another, as it always has.
    std::unique_ptr<ParallelBuild> atOnce;
    if (m_compilers > 1) {
        atOnce = std::make_unique<ParallelBuild>(m_compilerCommand, m_window.log(), m_compilers,
                                                 m_limit);
        // The parallel builder takes nothing from `builder`: the limit, the grace and the
        // overrides are handed to it separately. A new option set on one has to be set on the
        // other too, or builds would differ with the number of compilers.
        atOnce->setDialogGrace(m_window.dialogGrace());
        atOnce->setOverrides(profile);
        if (!unattended)
            atOnce->setNameFailureHandler([this](const QString& project, const QString& why) {
                // With several builds under way the reason alone would not tell which one it
                // concerns: "a.vbp" and "no answer" become "a.vbp: no answer".
                m_nameReporter.nameResolutionFailed(project + QStringLiteral(": ") + why);
            });
        batch.setAtOnce(atOnce.get());
    }
    // What the compiler could not register is registered before what references it is built.
    BuildRegistration registration(ComRegistration::Policy::Auto);
    batch.setRegistration(&registration);
    if (atOnce)
        atOnce->setRegistration(&registration);
    m_registration = &registration;
    m_atOnce = atOnce.get();
    // Declared after the two objects it forgets, so it runs before they are destroyed, also when
    // the command throws. cancel() then finds null instead of an object that is gone.
    const auto forget = qScopeGuard([this] {
        m_atOnce = nullptr;
        m_registration = nullptr;
    });
    // Emptied first, so that a text found here after the command can only come from this batch's
    // showSummary(); the status text is then left alone.
    m_summaryLeft.clear();
    if (!m_historyFile.isEmpty()) {
        QJsonObject settings = RunRecorder::commonSettings(m_compilerCommand.program);
        settings.insert(QStringLiteral("command"), QStringLiteral("window"));
        settings.insert(QStringLiteral("list"), m_window.ini().ArquivoINI);
        m_recorder = std::make_unique<RunRecorder>(settings);
        batch.setRecorder(m_recorder.get());
    }
    // keepHistory() leaves an empty recorder in place; this drops it, so none outlasts its batch.
    const auto dropRecorder = qScopeGuard([this] { m_recorder.reset(); });
    m_batch = &batch;
    // Painting the list, the status text and the progress at each quick build took more of the
    // window's time than the rest of its work for them: Build All of 200 stand-in builds took
    // 0.81 s, 0.62 s painting at most every 25 ms, against 0.55 s for a shell loop (medians of 9).
    const PaintPacing pacing(m_ui.lstProjetos->window(), std::chrono::milliseconds(25));
    command(batch);
    keepHistory(); // when no result or summary showed it
    m_batch = nullptr;
    // Copied while the batch still exists, for showLastResult() to use later.
    m_lastErrors = batch.errors();
    // Nothing is left saying a build runs; a summary of successes or how far a stopped batch went
    // stays.
    if (m_summaryLeft.isEmpty())
        m_window.setStatusText(QString());
}

void BuildCommands::sl_CompilaTudo()
{
    run([](BatchBuild& batch) { batch.sl_CompilaTudo(); });
}

void BuildCommands::sl_CompilaSelecionados()
{
    run([](BatchBuild& batch) { batch.sl_CompilaSelecionados(); });
}

void BuildCommands::buildCurrent()
{
    const QModelIndex current = m_ui.lstProjetos->selectionModel()->currentIndex();
    if (!current.isValid())
        return;
    // The row number is captured instead of the index, since a QModelIndex is not meant to be kept
    // while the model may change.
    const int row = current.row();
    run([row](BatchBuild& batch) { batch.buildRow(row); });
}

// Does nothing when no batch runs: the QPointer turns null with its builder, and run() clears the
// other two. As they are set only while run() is under way, a call that matters comes from inside
// it, for instance from an event handled during a build.
void BuildCommands::cancel()
{
    if (m_running)
        m_running->cancel();
    if (m_atOnce)
        m_atOnce->cancel(); // every compiler it runs
    if (m_registration)
        m_registration->cancel();
}

void BuildCommands::openInVisualBasic()
{
    const QModelIndex current = m_ui.lstProjetos->selectionModel()->currentIndex();
    if (!current.isValid())
        return;
    openProject(m_window.rows().row(current.row()).path);
}

void BuildCommands::openProject(const QString& projeto)
{
    if (!m_programStart(m_compilerCommand.program, m_compilerCommand.openArguments(projeto)))
        m_window.prompts().message(
            LocalizedTexts::text(LocalizedTexts::FileNotFound).arg(m_compilerCommand.commandText),
            Prompts::Icon::Error);
}

void BuildCommands::bringIntoView(int row)
{
    m_ui.lstProjetos->scrollTo(m_window.rows().index(row, 0));
}

void BuildCommands::setStatusText(const QString& text)
{
    m_window.setStatusText(text);
}

void BuildCommands::setProgressMaximum(int maximum)
{
    // A range of 0 to 0 would turn the bar into a busy indicator, so a batch of no rows gets 0 to
    // 1.
    m_ui.pbCompilacao->setRange(0, std::max(maximum, 1));
}

void BuildCommands::setProgressValue(int value)
{
    // A row ticked during the build pass can take the count past the maximum.
    if (value > m_ui.pbCompilacao->maximum())
        m_ui.pbCompilacao->setMaximum(value);
    // QProgressBar ignores a value outside its range, so the maximum had to be raised first: with
    // a maximum of 3, a value of 4 makes the range 0 to 4 and the bar full.
    m_ui.pbCompilacao->setValue(value);
}

void BuildCommands::openSource(const QString& file)
{
    // The system's editor for the file's type; nothing registered: nothing happens.
    m_window.prompts().openAddress(QUrl::fromLocalFile(file).toString());
}

ResultDetails BuildCommands::details()
{
    // During a batch its own errors are read, since m_lastErrors still holds those of the batch
    // before until run() ends.
    ResultDetails details{m_batch ? m_batch->errors() : m_lastErrors, m_window.rows().paths(),
                          this};
    if (!m_historyFile.isEmpty())
        details.openReport = [this] { openReport(); };
    return details;
}

void BuildCommands::keepHistory()
{
    if (!m_recorder || m_recorder->isEmpty())
        return;
    QList<int> everyRow;
    for (int i = 0; i < m_window.rows().count(); ++i)
        everyRow.append(i);
    const RunRecord run = m_recorder->finish(m_window.rows().rows(), everyRow);
    // Let go before writing, so that a later call for the same batch, such as the one at the end
    // of run(), neither adds the run twice nor tries a failed write again.
    m_recorder.reset();
    try {
        // A failure is caught here, so the batch's result or summary still follows.
        RunHistory::append(m_historyFile, run);
    } catch (const MareldoError& error) {
        const QString told =
            LocalizedTexts::text(LocalizedTexts::HistoryNotWritten).arg(error.description());
        if (m_window.unattended())
            m_window.setStatusText(told);
        else
            m_window.prompts().message(told, Prompts::Icon::Error);
    }
}

void BuildCommands::openReport()
{
    const QString page = HtmlReport::pathBeside(m_historyFile);
    try {
        HtmlReport::write(page, RunHistory::read(m_historyFile, HtmlReport::kDefaultRuns).runs,
                          QFileInfo(m_historyFile).fileName());
    } catch (const MareldoError& error) {
        m_window.prompts().message(
            LocalizedTexts::text(LocalizedTexts::ReportNotMade).arg(error.description()),
            Prompts::Icon::Error);
        // Leaving here keeps the browser from opening a page left by an earlier report.
        return;
    }
    m_window.prompts().openAddress(QUrl::fromLocalFile(page).toString());
}

void BuildCommands::buildStarting(int number, int total)
{
    if (m_statusPanel)
        m_statusPanel->buildStarting(number, total);
}

void BuildCommands::sl_Bloqueia()
{
    // Has to be read before the buttons are locked, as Qt takes the focus from a widget that is
    // disabled.
    m_focusBefore = m_ui.lstProjetos->window()->focusWidget();
    WindowCommands::setBatchRunning(m_ui, true);
    if (m_statusPanel)
        m_statusPanel->batchStarted();
}

void BuildCommands::sl_Desbloqueia()
{
    // Unlocking comes first: a widget still disabled would fail the test below and could not take
    // the focus.
    WindowCommands::setBatchRunning(m_ui, false);
    if (m_focusBefore && m_focusBefore->isEnabled() && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    // Whatever ended the batch, nothing is left saying a build runs.
    m_ui.pbCompilacao->setValue(0);
    if (m_statusPanel)
        m_statusPanel->batchEnded();
}

void BuildCommands::showResult(const QString& summary)
{
    // Every build has ended: the counts, not "n of m" and a time still to come, behind the result.
    if (m_statusPanel)
        m_statusPanel->batchEnded();
    keepHistory();
    m_window.prompts().showBatchResult(m_window.log().path(), withProfile(summary), details());
}

void BuildCommands::showSummary(const QString& summary)
{
    keepHistory();
    m_summaryLeft = withProfile(summary);
    m_window.setStatusText(m_summaryLeft);
}

QString BuildCommands::withProfile(const QString& summary) const
{
    if (m_profileName.isEmpty())
        return summary;
    // Both values go into one arg() call. Chained calls would search the inserted name again, and
    // a profile named "x%2" would get the summary put inside its name.
    return LocalizedTexts::text(LocalizedTexts::BuiltWithProfile).arg(m_profileName, summary);
}

void BuildCommands::showLastResult()
{
    if (!m_window.log().exists()) {
        m_window.prompts().message(LocalizedTexts::text(LocalizedTexts::NoResultYet),
                                   Prompts::Icon::Information);
        return;
    }
    try {
        // The errors are those of this run of the program, so a log left by an earlier run is
        // shown without any.
        m_window.prompts().showBatchResult(m_window.log().path(), QString(), details());
    } catch (const MareldoError& error) {
        m_window.prompts().message(error.description(), Prompts::Icon::Error);
    }
}

void BuildCommands::reportFailure(const QString& description)
{
    m_window.prompts().message(description, Prompts::Icon::Error);
}

void BuildCommands::tellProblem(const QString& description)
{
    reportFailure(description); // the same box, though the batch goes on
}

bool BuildCommands::askTryAgain(const QString& question)
{
    return m_window.prompts().askYesNo(question, Prompts::Icon::None) == Prompts::Answer::Yes;
}

bool BuildCommands::stopRequested() const
{
    // Tells only of the window closing; a batch ended by cancel() is stopped through the builders
    // instead.
    return m_window.closing();
}
