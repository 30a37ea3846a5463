/*
 * Writes one label from two sources: the model's signals drive the counts while no batch runs, and
 * a one-second timer with the batch clock drives the progress while one does. m_running decides
 * which of them may write. Inserted rows are added to the kept counts, while other changes of the
 * model count the list afresh. A batch calls batchStarted, then buildStarting for each build, then
 * batchEnded, which returns the panel to the counts.
 */
#include "ui/StatusPanel.h"

#include "analysis/StatusKey.h"
#include "projectlist/ProjectListModel.h"
#include "ui/LocalizedTexts.h"

#include <QLabel>

StatusPanel::StatusPanel(QLabel* panel, ProjectListModel& rows, QObject* parent)
    : QObject(parent), m_panel(panel), m_rows(rows)
{
    m_tick.setInterval(1000); // the elapsed time in whole seconds
    connect(&m_tick, &QTimer::timeout, this, &StatusPanel::showProgress);
    // A full recount, since these signals do not tell what the changed or removed rows had added
    // to the counts before.
    const auto counts = [this] {
        if (!m_running)
            showCounts();
    };
    connect(&m_rows, &QAbstractItemModel::dataChanged, this, counts);
    connect(&m_rows, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                if (m_running)
                    return; // counted whole when the batch ends
                countRows(first, last);
                // Shown at the next turn of the event loop: the label lays its text out anew
                // each time, which a list read row by row would pay for every row.
                m_showSoon.start();
            });
    m_showSoon.setSingleShot(true);
    m_showSoon.setInterval(0);
    connect(&m_showSoon, &QTimer::timeout, this, [this] {
        // Checked again because a batch may have started between the insertion and this turn; its
        // progress must not be overwritten.
        if (!m_running)
            showKeptCounts();
    });
    connect(&m_rows, &QAbstractItemModel::rowsRemoved, this, counts);
    connect(&m_rows, &QAbstractItemModel::modelReset, this, counts);
    connect(&m_rows, &QAbstractItemModel::layoutChanged, this, counts);
    showCounts();
}

void StatusPanel::show(const QString& text)
{
    // The panel takes only the room the old panels leave: the whole text is in its tip.
    m_panel->setText(text);
    m_panel->setToolTip(text);
}

void StatusPanel::batchStarted()
{
    m_running = true;
    m_clock.start(0);
    m_tick.start();
}

void StatusPanel::buildStarting(int number, int total)
{
    // The total is known only now, so the clock, started with 0 at batchStarted, starts again with
    // it at the first build.
    if (number == 1)
        m_clock.start(total);
    m_clock.buildStarting(number);
    showProgress();
}

void StatusPanel::batchEnded()
{
    m_running = false;
    m_tick.stop();
    // Counts everything anew, as changes of the model during the batch were skipped.
    showCounts();
}

void StatusPanel::showCounts()
{
    // The full count covers rows just inserted too, so a display still waiting for them is not
    // needed.
    m_showSoon.stop();
    m_counts = {};
    // With an empty list the last index is -1 and the loop does not run.
    countRows(0, m_rows.count() - 1);
    showKeptCounts();
}

void StatusPanel::countRows(int first, int last)
{
    for (int i = first; i <= last; ++i) {
        const ProjectRow& row = m_rows.row(i);
        m_counts.checked += row.checked ? 1 : 0;
        m_counts.stale += row.statusKey == StatusKey::Compilavel ? 1 : 0;
        m_counts.failed += row.statusKey == StatusKey::Erro ? 1 : 0;
    }
}

void StatusPanel::showKeptCounts()
{
    show(LocalizedTexts::text(LocalizedTexts::ListCounts)
             .arg(m_rows.count())
             .arg(m_counts.checked)
             .arg(m_counts.stale)
             .arg(m_counts.failed));
}

void StatusPanel::showProgress()
{
    // Until a first build has a number there is nothing to show, and the panel keeps its text.
    if (!m_running || m_clock.number() == 0)
        return;
    const QString elapsed = BatchClock::duration(m_clock.elapsedMs());
    const qint64 rest = m_clock.remainingMs();
    // A negative rest means that there is no estimate yet, so the text without one is used.
    if (rest < 0) {
        show(LocalizedTexts::text(LocalizedTexts::BatchProgress)
                 .arg(m_clock.number())
                 .arg(m_clock.total())
                 .arg(elapsed));
        return;
    }
    show(LocalizedTexts::text(LocalizedTexts::BatchProgressWithEstimate)
             .arg(m_clock.number())
             .arg(m_clock.total())
             .arg(elapsed, BatchClock::duration(rest)));
}
