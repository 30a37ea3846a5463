/*
 * Runs the preflight check over the rows and lists its findings in a tree, with a count above.
 * check() hands its results to showFindings(), which refills the tree, counts errors and warnings,
 * and calls applyTexts() to refresh the labels and the summary. The counts and the flag that a
 * check was shown are what summary() is worded from, so they must be set before applyTexts() runs.
 */
#include "ui/FindingsPane.h"

#include "analysis/PreflightCheck.h"
#include "analysis/ProjectRow.h"
#include "platform/TypeLibRegistry.h"
#include "ui/LocalizedTexts.h"

#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The codes in the order of their sentences in the text table, from FindingFirstCode on.
constexpr const char* kCodes[] = {
    "reference-unresolved",   "reference-file-missing", "compat-missing",
    "compat-same-as-output",  "compat-not-program",     "compat-older",
    "output-readonly",        "output-locked",          "ide-open",
    "source-not-crlf",        "source-not-ansi",        "progid-too-long",
    "duplicate-project-name",
};

// These values are the tree's column numbers, so their order must match the header labels in
// applyTexts(). ColumnCount stays last to give their number.
enum Column { Severity, Code, Project, File, Message, ColumnCount };

} // namespace

// The label and the tree are made without a parent; the layout gives them to the body, and
// setWidget() gives the body to the dock, which then owns them all.
FindingsPane::FindingsPane(QWidget* parent)
    : QDockWidget(parent), m_summary(new QLabel), m_lines(new QTreeWidget)
{
    setObjectName(QStringLiteral("findingsPane"));
    m_lines->setObjectName(QStringLiteral("findingLines"));
    m_summary->setObjectName(QStringLiteral("findingSummary"));
    m_lines->setRootIsDecorated(false);
    m_lines->setColumnCount(ColumnCount);
    m_lines->setUniformRowHeights(true);
    m_lines->header()->setStretchLastSection(true);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_summary);
    layout->addWidget(m_lines);
    setWidget(body);
    setFeatures(QDockWidget::DockWidgetClosable);
    setAllowedAreas(Qt::BottomDockWidgetArea);
    // Must come after the column count and the layout are in place; as nothing is checked yet, it
    // also hides the summary.
    applyTexts();
}

QString FindingsPane::sentence(const QString& code)
{
    // The place in kCodes is the offset in the text table: "compat-missing" is at 2, so its
    // sentence is FindingFirstCode + 2. A code added to one must go at the same place in the
    // other.
    for (std::size_t i = 0; i < std::size(kCodes); ++i) {
        if (code == QLatin1String(kCodes[i]))
            return LocalizedTexts::text(LocalizedTexts::FindingFirstCode + int(i));
    }
    return code;
}

void FindingsPane::check(const QList<ProjectRow>& rows,
                         std::function<bool(qsizetype checked)> progress)
{
    PreflightCheck checker(TypeLibRegistry::system());
    checker.setProgress(std::move(progress));
    showFindings(rows, checker.check(rows));
}

void FindingsPane::showFindings(const QList<ProjectRow>& rows,
                                const QList<QList<Finding>>& findings)
{
    m_lines->clear();
    m_errors = 0;
    m_warnings = 0;
    // Set even when there are no findings, so that the summary says nothing was found instead of
    // staying empty.
    m_checked = true;
    const QIcon errorIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // Findings belong to rows by position; the shorter list ends the loop, so fewer findings than
    // rows is no error.
    for (qsizetype i = 0; i < findings.size() && i < rows.size(); ++i) {
        for (const Finding& finding : findings[i]) {
            // Made with the tree as parent, the line is appended to it and owned by it; clear()
            // deletes it.
            auto* line = new QTreeWidgetItem(m_lines);
            ++(finding.isError() ? m_errors : m_warnings);
            line->setIcon(Severity, finding.isError() ? errorIcon : warningIcon);
            line->setText(Severity,
                          LocalizedTexts::text(finding.isError() ? LocalizedTexts::FindingError
                                                                 : LocalizedTexts::FindingWarning));
            line->setText(Code, finding.code);
            line->setText(Project, rows[i].path);
            line->setText(File, finding.file);
            line->setText(Message, sentence(finding.code));
            // The check's own words say what exactly, and what to do.
            line->setToolTip(Message, finding.message);
            line->setToolTip(File, finding.file);
            line->setToolTip(Project, rows[i].path);
        }
    }
    // Message is left out because the last section stretches over the space that remains.
    for (int column = 0; column < Message; ++column)
        m_lines->resizeColumnToContents(column);
    applyTexts();
}

QString FindingsPane::summary() const
{
    if (!m_checked)
        return {};
    if (m_errors == 0 && m_warnings == 0)
        return LocalizedTexts::text(LocalizedTexts::NothingFound);
    return LocalizedTexts::text(LocalizedTexts::FindingCounts).arg(m_errors).arg(m_warnings);
}

void FindingsPane::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    // Looks the labels up again at each showing; lines already in the tree keep the words they
    // were made with.
    applyTexts();
}

void FindingsPane::applyTexts()
{
    setWindowTitle(LocalizedTexts::text(LocalizedTexts::FindingsTitle));
    m_lines->setHeaderLabels({LocalizedTexts::text(LocalizedTexts::FindingSeverityColumn),
                              LocalizedTexts::text(LocalizedTexts::FindingCodeColumn),
                              LocalizedTexts::text(LocalizedTexts::FindingProjectColumn),
                              LocalizedTexts::text(LocalizedTexts::FindingFileColumn),
                              LocalizedTexts::text(LocalizedTexts::FindingMessageColumn)});
    m_summary->setText(summary());
    m_summary->setVisible(m_checked);
}
