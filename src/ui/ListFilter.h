#pragma once

#include <QObject>

class ProjectListModel;
class QLineEdit;
class QTreeView;

// The filter box above the list: rows that do not match its text are hidden in the view, never
// taken from the model, so every command that walks the rows (Build All, Build Selected, Save,
// Refresh) still sees them all. Rows added or changed later are matched as they come.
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
