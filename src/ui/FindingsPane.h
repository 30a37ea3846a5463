#pragma once

#include "analysis/Finding.h"

#include <QDockWidget>
#include <QList>

#include <functional>

struct ProjectRow;
class QLabel;
class QTreeWidget;

// What Actions > Check found, under the list: a line per finding (severity, code, project,
// file, and what to do in the user's language, the check's own words in its tip), and a count
// of errors and warnings above them.
class FindingsPane : public QDockWidget
{
    Q_OBJECT

public:
    explicit FindingsPane(QWidget* parent = nullptr);

    // Checks the rows as the machine is now and shows what was found; `progress` is told after
    // each row, and false from it stops the check there.
    void check(const QList<ProjectRow>& rows, std::function<bool(qsizetype checked)> progress);
    // Shows findings already made, each row's by its place.
    void showFindings(const QList<ProjectRow>& rows, const QList<QList<Finding>>& findings);

    QTreeWidget* lines() const { return m_lines; }
    QString summary() const;

    // The sentence the window shows for a finding's code; the code itself when it has none.
    static QString sentence(const QString& code);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyTexts();

    QLabel* m_summary;
    QTreeWidget* m_lines;
    int m_errors = 0;
    int m_warnings = 0;
    bool m_checked = false;
};
