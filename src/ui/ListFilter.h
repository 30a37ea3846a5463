#pragma once

#include <QObject>

class ProjectListModel;
class QLineEdit;
class QTreeView;

// The filter box above the list: rows that do not match its text are hidden in the view, never
// taken from the model. No command acts on the visible rows only: Build All, Build Selected,
// Save, Refresh, Select All and the check-all commands see every row, so that what a batch
// builds never depends on what happens to be typed here. Rows added or changed later are
// matched as they come.
class ListFilter : public QObject
{
    Q_OBJECT

public:
    ListFilter(QLineEdit* box, QTreeView* view, ProjectListModel& rows);

    // The rows the view shows, in list order.
    QList<int> visibleRows() const;

private:
    void apply(int first, int last);
    void applyAll();

    QLineEdit* m_box;
    QTreeView* m_view;
    ProjectListModel& m_rows;
};
