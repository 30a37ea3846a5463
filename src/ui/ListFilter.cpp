#include "ui/ListFilter.h"

#include "projectlist/ProjectListModel.h"
#include "projectlist/RowFilter.h"

#include <QLineEdit>
#include <QTreeView>

ListFilter::ListFilter(QLineEdit* box, QTreeView* view, ProjectListModel& rows)
    : QObject(box), m_box(box), m_view(view), m_rows(rows)
{
    connect(box, &QLineEdit::textChanged, this, &ListFilter::applyAll);
    connect(&rows, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { apply(first, last); });
    connect(
        &rows, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex& from, const QModelIndex& to) { apply(from.row(), to.row()); });
    // A reset or a new order shows every row again in the view: match them all afresh.
    connect(&rows, &QAbstractItemModel::modelReset, this, &ListFilter::applyAll);
    connect(&rows, &QAbstractItemModel::layoutChanged, this, &ListFilter::applyAll);
    connect(&rows, &QAbstractItemModel::rowsMoved, this, &ListFilter::applyAll);
    connect(&rows, &QAbstractItemModel::rowsRemoved, this, &ListFilter::applyAll);
}

void ListFilter::applyAll()
{
    apply(0, m_rows.count() - 1);
}

void ListFilter::apply(int first, int last)
{
    const RowFilter filter(m_box->text());
    for (int row = std::max(first, 0); row <= last && row < m_rows.count(); ++row) {
        const bool hidden = !filter.matches(m_rows.row(row));
        if (m_view->isRowHidden(row, {}) != hidden)
            m_view->setRowHidden(row, {}, hidden);
    }
}

QList<int> ListFilter::visibleRows() const
{
    QList<int> shown;
    for (int row = 0; row < m_rows.count(); ++row) {
        if (!m_view->isRowHidden(row, {}))
            shown.append(row);
    }
    return shown;
}
