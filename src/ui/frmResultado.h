#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// Shows the output log's text: the analysis's messages and the compiler's reports. The caller
// reads the log (afresh for each showing) and hands the text over.
class frmResultado : public QDialog
{
    Q_OBJECT

public:
    explicit frmResultado(const QString& texto, QWidget* parent = nullptr);

    QPlainTextEdit* txtResultado() const { return m_txtResultado; }
    QPushButton* cmdOK() const { return m_cmdOK; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    void highlightFailures();

    QPlainTextEdit* m_txtResultado;
    QPushButton* m_cmdOK;
};
