#pragma once

#include "builder/ResultListing.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class ResultOpener;
struct ResultDetails;

// Shows the output log's text: the analysis's messages and the compiler's reports; after a batch
// its summary first and its errors with their files' lines. The caller reads the log (afresh for
// each showing) and hands the lines over. Read-only: Enter presses OK.
class frmResultado : public QDialog
{
    Q_OBJECT

public:
    explicit frmResultado(const QString& texto, QWidget* parent = nullptr);
    // A double-click on a line that names a file or a project opens it through `opener`.
    frmResultado(ResultListing listing, ResultOpener* opener, QWidget* parent = nullptr);

    // The window after a batch: the log read now (throws MareldoError when it cannot be), the
    // summary and the details beside it.
    static std::unique_ptr<frmResultado> afterBatch(const QString& logPath, const QString& summary,
                                                    const ResultDetails& details,
                                                    QWidget* parent = nullptr);

    QPlainTextEdit* txtResultado() const { return m_txtResultado; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QCheckBox* failuresOnly() const { return m_failuresOnly; }
    // "Open report", shown when a history is kept.
    QPushButton* openReport() const { return m_openReport; }
    // Shows "Open report", which calls `open`; none hides it.
    void setReportOpener(std::function<void()> open);
    // What the line shown at `block` (from 0) is, as the listing made it; null past the end.
    const ResultListing::Line* lineAt(int block) const;
    // Opens what the line shown at `block` names, as a double-click on it does.
    void openLine(int block);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    void showLines();
    void highlightFailures();

    ResultListing m_listing;
    QList<ResultListing::Line> m_shown;
    ResultOpener* m_opener;
    QPlainTextEdit* m_txtResultado;
    QCheckBox* m_failuresOnly;
    QPushButton* m_openReport;
    std::function<void()> m_reportOpener;
    QPushButton* m_cmdOK;
};
