#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSettings;

// Tells the user that the language follows the system's (it offers no choice there), and lets
// the user turn the exact check on or off; OK saves that in `settings`.
class frmConfig : public QDialog
{
    Q_OBJECT

public:
    explicit frmConfig(QSettings& settings, QWidget* parent = nullptr);

    QLabel* lblIdioma() const { return m_lblIdioma; }
    QComboBox* Combo1() const { return m_combo; }
    QCheckBox* exactCheck() const { return m_exactCheck; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCanc() const { return m_cmdCanc; }

private:
    void save();

    QSettings& m_settings;
    QLabel* m_lblIdioma;
    QComboBox* m_combo;
    QCheckBox* m_exactCheck;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCanc;
};
