#pragma once

#include <QTreeView>

// The project list's view. The last column takes the room the others leave, never less than the
// width it was given (as laid out, or as the user dragged it). Rows are chosen whole, so making a
// row current scrolls it into view up and down only: clicking a wide path cell leaves the columns
// where the user put them.
class ProjectListView : public QTreeView
{
    Q_OBJECT

public:
    explicit ProjectListView(QWidget* parent = nullptr);

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void resizeEvent(QResizeEvent* event) override; // the viewport's

private:
    void fitLastColumn();

    int m_lastColumnWidth = -1; // the last column's own width, in pixels
    bool m_fitting = false;
};
