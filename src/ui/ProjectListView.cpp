#include "ui/ProjectListView.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// A row whose status is undecided shows no picture, but keeps the picture's room: its name stays
// under the others, and the rows keep one height, which the view takes from the first row.
class StatusRoomDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == 0)
            option->features |= QStyleOptionViewItem::HasDecoration;
    }
};

} // namespace

ProjectListView::ProjectListView(QWidget* parent) : QTreeView(parent)
{
    setItemDelegate(new StatusRoomDelegate(this));
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (m_fitting)
            return;
        if (column == header()->count() - 1)
            m_lastColumnWidth = width;
        else
            fitLastColumn();
    });
}

void ProjectListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QScrollBar* sideways = horizontalScrollBar();
    const int kept = sideways->value();
    QTreeView::scrollTo(index, hint);
    sideways->setValue(kept);
}

void ProjectListView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    fitLastColumn();
}

void ProjectListView::fitLastColumn()
{
    QHeaderView* columns = header();
    const int last = columns->count() - 1;
    if (last < 0 || m_lastColumnWidth < 0)
        return;
    const int others = columns->length() - columns->sectionSize(last);
    const int width = std::max(m_lastColumnWidth, viewport()->width() - others);
    if (width == columns->sectionSize(last))
        return;
    m_fitting = true;
    columns->resizeSection(last, width);
    m_fitting = false;
}
