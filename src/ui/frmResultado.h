#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// Shows the output log: the analysis's messages and the compiler's reports. Each showing reads
// the log afresh.
class frmResultado : public QDialog
{
    Q_OBJECT

public:
    // Throws MareldoError when the log cannot be read.
    explicit frmResultado(const QString& logPath, QWidget* parent = nullptr);

    QPlainTextEdit* txtResultado() const { return m_txtResultado; }
    QPushButton* cmdOK() const { return m_cmdOK; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sl_Dispoe();

    QPlainTextEdit* m_txtResultado;
    QPushButton* m_cmdOK;
};
