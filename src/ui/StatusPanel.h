#pragma once

#include "builder/BatchClock.h"

#include <QObject>
#include <QTimer>

class ProjectListModel;
class QLabel;

// The status bar's panel of counts: the list's rows, checked, stale and failed while no batch
// runs; during a batch "n of m", the time it has run and, after its first build, the rest.
class StatusPanel : public QObject
{
    Q_OBJECT

public:
    StatusPanel(QLabel* panel, ProjectListModel& rows, QObject* parent = nullptr);

    void batchStarted();
    void buildStarting(int number, int total);
    void batchEnded();
    void showCounts();

private:
    // What the counts are made of; rows added are counted by themselves, so that reading a list
    // does not count every row again for each new one (opening 50,000 projects: 17.1 s to 3.9 s
    // with the pump's turns, to 1.9 s with the counts shown once a turn).
    struct Counts
    {
        int checked = 0;
        int stale = 0;
        int failed = 0;
    };
    void countRows(int first, int last);
    void showKeptCounts();
    void showProgress();
    void show(const QString& text);

    QLabel* m_panel;
    ProjectListModel& m_rows;
    BatchClock m_clock;
    QTimer m_tick;
    QTimer m_showSoon; // the counts of rows just added
    bool m_running = false;
    Counts m_counts;
};
