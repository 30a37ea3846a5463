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
    void showProgress();
    void show(const QString& text);

    QLabel* m_panel;
    ProjectListModel& m_rows;
    BatchClock m_clock;
    QTimer m_tick;
    bool m_running = false;
};
