#pragma once

#include <QDialog>

class QTextBrowser;

// The legend of the six status pictures, in Portuguese under a localized title.
class frmLegenda : public QDialog
{
    Q_OBJECT

public:
    explicit frmLegenda(QWidget* parent = nullptr);
    QTextBrowser* rtbLegenda() const { return m_rtbLegenda; }

private:
    QTextBrowser* m_rtbLegenda;
};
