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
    const auto counts = [this] {
        if (!m_running)
            showCounts();
    };
    connect(&m_rows, &QAbstractItemModel::dataChanged, this, counts);
    connect(&m_rows, &QAbstractItemModel::rowsInserted, this, counts);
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
    if (number == 1)
        m_clock.start(total);
    m_clock.buildStarting(number);
    showProgress();
}

void StatusPanel::batchEnded()
{
    m_running = false;
    m_tick.stop();
    showCounts();
}

void StatusPanel::showCounts()
{
    int checked = 0;
    int stale = 0;
    int failed = 0;
    for (const ProjectRow& row : m_rows.rows()) {
        checked += row.checked ? 1 : 0;
        stale += row.statusKey == StatusKey::Compilavel ? 1 : 0;
        failed += row.statusKey == StatusKey::Erro ? 1 : 0;
    }
    show(LocalizedTexts::text(LocalizedTexts::ListCounts)
             .arg(m_rows.count())
             .arg(checked)
             .arg(stale)
             .arg(failed));
}

void StatusPanel::showProgress()
{
    if (!m_running || m_clock.number() == 0)
        return;
    const QString elapsed = BatchClock::duration(m_clock.elapsedMs());
    const qint64 rest = m_clock.remainingMs();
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
