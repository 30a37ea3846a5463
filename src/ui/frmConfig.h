#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// Tells the user that the language follows the system's; it offers no choice.
class frmConfig : public QDialog
{
    Q_OBJECT

public:
    explicit frmConfig(QWidget* parent = nullptr);

    QLabel* lblIdioma() const { return m_lblIdioma; }
    QComboBox* Combo1() const { return m_combo; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCanc() const { return m_cmdCanc; }

private:
    QLabel* m_lblIdioma;
    QComboBox* m_combo;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCanc;
};
