#pragma once

#include "analysis/BuildOrder.h"
#include "builder/BuildOutcome.h"
#include "builder/FailedDependencies.h"
#include "builder/ResultListing.h"
#include "platform/OutputLog.h"

#include <QString>

#include <functional>
#include <optional>

class BatchHost;
class BuildRegistration;
struct BuildOutcome;
class MareldoError;
class ExactSession;
class ParallelBuild;
class ProjectBuild;
class ProjectListModel;
class RunRecorder;

// Build All and Build Selected over the rows of the list, one project after another.
class BatchBuild
{
public:
    BatchBuild(ProjectListModel& rows, BatchHost& host, ProjectBuild& builder, OutputLog log);

    // The window's texts "Compiling", "Try Again" and the summary line, in the user's language;
    // `warnedSummary` is the summary when a build had a warning ("%4 with a warning").
    void setTexts(const QString& compiling, const QString& tryAgain, const QString& summary,
                  const QString& warnedSummary);

    // The window's texts for what a batch names itself: "File not found: %1" (the file),
    // "Not built or not decided: %1" (the rows named), "and %1 more", and the reason of a
    // result that could not be decided when nothing else says it.
    void setFailureTexts(const QString& fileNotFound, const QString& unsettled,
                         const QString& andMore, const QString& undecided);

    // Unattended, a failure shows no box: it goes to its row and the summary, and the batch goes
    // on with the next row; at the end the summary goes to the status text, not a window.
    // "Stopped after %1 of %2": what a batch ended by Stop leaves in the status text.
    void setStoppedText(const QString& stopped) { m_stoppedText = stopped; }

    void setUnattended(bool unattended) { m_unattended = unattended; }

    // With the exact check: the session is opened when the batch starts, records each successful
    // build, and writes its records when the batch ends, stopped or not, before any result shows.
    void setExactSession(ExactSession* session) { m_exact = session; }
    // Given, each row the batch builds or fails is recorded there as it is settled.
    void setRecorder(RunRecorder* recorder) { m_recorder = recorder; }

    // Given, Build All and Build Selected run their rows through it, several compilers at once,
    // each project after the projects it references; without it one project is built after
    // another. Building one row is always done alone. Stop ends it through its own cancel().
    void setAtOnce(ParallelBuild* parallel) { m_atOnce = parallel; }

    // What keeps a row from being built before its compiler starts (nothing: build it); such a
    // row fails with that outcome, and what references it fails as after any failure.
    using Refusal = std::function<std::optional<BuildOutcome>(const ProjectRow& row)>;
    void setRefusal(Refusal refusal) { m_refusal = std::move(refusal); }
    // Given, a build that succeeded is followed by its registration when it asks for one, before
    // the next row is built.
    void setRegistration(BuildRegistration* registration) { m_registration = registration; }

    // "N built, M failed, K not decided" of the last batch; "N built, W with a warning, ..." when
    // some of those built had a warning.
    QString summaryLine() const;
    // The rows the last batch did not build or could not decide, the first few by path with
    // the reason of each: "Not built or not decided: A.vbp (why); ... and N more"; empty when
    // none.
    QString unsettledLine() const;
    // What the batch shows at its end: the summary line, then the rows it left unsettled.
    QString shownSummary() const;
    // The errors of the last batch's builds, in the order they were built.
    const QList<ProjectError>& errors() const { return m_errors; }

    void sl_CompilaTudo();
    void sl_CompilaSelecionados();
    // The one row at the 0-based position, as Build All builds its rows.
    void buildRow(int row);

    // Builds the row at the 0-based position; true when its result is not "ok" (it stays
    // checked). Failures reach the caller with the row left "compilando".
    bool fl_CompilaProjeto(const QString& projectPath, int row);

    // The "Compiling" text and the row's project file name: "Compiling 'Name.vbp' ...".
    QString statusText(int row) const;

private:
    // The build of the row could not run or end: the row says why; attended, the failure goes on
    // to the caller, named after the project.
    bool failRow(const QString& projectPath, int row, const MareldoError& error);
    // The row's build ended with this result: the row says why it failed, the batch counts it;
    // true when it stays checked.
    bool settleBuilt(const QString& projectPath, int row, const QString& resultado,
                     const BuildOutcome& outcome, bool projectThere, const QString& reportPath);
    // The rows through the parallel run; throws BuildCancelled when stopped.
    void buildAtOnce(const QList<int>& sequence);
    // Failed without a compiler's report saying why: the row says it, and (attended) a box
    // naming the project; the batch goes on.
    bool failUntold(const QString& projectPath, int row, const QString& reason);
    // Counts the row failed, for the summary and for the rows that depend on it.
    bool settleFailed(int row);
    void logFailure(const QString& line);
    void countUnsettled(int row);
    // The batch ended before its last row: nothing is left saying it is still compiling.
    void resetProgress();
    void showResultSettled();
    // Ended by Stop: how far it went, and nothing saying a build still runs.
    void tellStopped();
    void startBuild(int row, int number);
    bool runWithRetry(const std::function<void()>& step);
    void buildRange(int first, int end);
    void resetCounts();
    void showSummary();
    // False when the batch ended early: No to Try Again, or stopped.
    bool buildChecked();
    bool notBuilt(int row, int failedDependency);
    QList<int> dependenciesOf(int row);
    void startExact();
    void recordExact(int row);
    void finishExact();

    ProjectListModel& m_rows;
    BatchHost& m_host;
    ProjectBuild& m_builder;
    OutputLog m_log;
    bool m_anyFailed = false;
    int m_builtCount = 0;
    int m_failedCount = 0;
    int m_undecidedCount = 0;
    int m_warnedCount = 0; // of those built
    // The references between the rows, read when a build of the batch first fails.
    std::optional<BuildOrder> m_graph;
    FailedDependencies m_failures{[this](int row) { return dependenciesOf(row); }};
    ExactSession* m_exact = nullptr;
    RunRecorder* m_recorder = nullptr;
    ParallelBuild* m_atOnce = nullptr;
    Refusal m_refusal;
    BuildRegistration* m_registration = nullptr;
    bool m_exactOpen = false;
    // The references between the rows as the analysis read them, for what a build is recorded
    // against.
    std::optional<BuildOrder> m_analysedGraph;
    bool m_unattended = false;
    struct Unsettled
    {
        QString name;
        QString reason;
    };
    QList<Unsettled> m_unsettled; // in the order the batch met them
    QList<ProjectError> m_errors;
    int m_total = 0;          // the builds the batch set out to run
    int m_started = 0;        // of those, begun so far
    bool m_cancelled = false; // ended by Stop
    QString m_stoppedText = QStringLiteral("Stopped after %1 of %2");
    QString m_fileNotFoundText = QStringLiteral("File not found: %1");
    QString m_unsettledText = QStringLiteral("Not built or not decided: %1");
    QString m_andMoreText = QStringLiteral("and %1 more");
    QString m_undecidedText = QStringLiteral("The result of the build could not be decided");
    QString m_compilingText = QStringLiteral("Compiling");
    QString m_tryAgainText = QStringLiteral("Try Again");
    QString m_summaryText = QStringLiteral("%1 built, %2 failed, %3 not decided");
    QString m_warnedSummaryText =
        QStringLiteral("%1 built, %4 with a warning, %2 failed, %3 not decided");
};
