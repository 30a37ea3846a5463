#pragma once

#include "analysis/BuildOrder.h"
#include "builder/FailedDependencies.h"
#include "platform/OutputLog.h"

#include <QString>

#include <functional>
#include <optional>

class BatchHost;
class ExactSession;
class ProjectBuild;
class ProjectListModel;

// Build All and Build Selected over the rows of the list, one project after another.
class BatchBuild
{
public:
    BatchBuild(ProjectListModel& rows, BatchHost& host, ProjectBuild& builder, OutputLog log);

    // The window's texts "Compiling", "Try Again" and the summary line, in the user's language;
    // `warnedSummary` is the summary when a build had a warning ("%4 with a warning").
    void setTexts(const QString& compiling, const QString& tryAgain, const QString& summary,
                  const QString& warnedSummary);

    // With the exact check: the session is opened when the batch starts, records each successful
    // build, and writes its records when the batch ends, stopped or not, before any result shows.
    void setExactSession(ExactSession* session) { m_exact = session; }

    // "N built, M failed, K not decided" of the last batch; "N built, W with a warning, ..." when
    // some of those built had a warning.
    QString summaryLine() const;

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
    bool runWithRetry(const std::function<void()>& step);
    void buildRange(int first, int end);
    void resetCounts();
    void showSummary();
    void buildChecked();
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
    bool m_exactOpen = false;
    // The references between the rows as the analysis read them, for what a build is recorded
    // against.
    std::optional<BuildOrder> m_analysedGraph;
    QString m_compilingText = QStringLiteral("Compiling");
    QString m_tryAgainText = QStringLiteral("Try Again");
    QString m_summaryText = QStringLiteral("%1 built, %2 failed, %3 not decided");
    QString m_warnedSummaryText =
        QStringLiteral("%1 built, %4 with a warning, %2 failed, %3 not decided");
};
