#pragma once

#include <QDialog>

class QTextBrowser;

// The legend of the six status pictures, in Portuguese under a localized title, and of the row
// that shows none.
class frmLegenda : public QDialog
{
    Q_OBJECT

public:
    explicit frmLegenda(QWidget* parent = nullptr);
    QTextBrowser* rtbLegenda() const { return m_rtbLegenda; }

private:
    void fitContents();

    QTextBrowser* m_rtbLegenda;
};
