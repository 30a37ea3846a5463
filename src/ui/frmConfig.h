#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSettings;
class QSpinBox;

// Tells the user that the language follows the system's (it offers no choice there), and lets
// the user turn the exact check on or off and say how long a compiler's dialog may stay up
// before its build is ended; OK saves both in `settings`.
class frmConfig : public QDialog
{
    Q_OBJECT

public:
    explicit frmConfig(QSettings& settings, QWidget* parent = nullptr);

    QLabel* lblIdioma() const { return m_lblIdioma; }
    QComboBox* Combo1() const { return m_combo; }
    QCheckBox* exactCheck() const { return m_exactCheck; }
    QSpinBox* dialogGrace() const { return m_dialogGrace; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCanc() const { return m_cmdCanc; }

private:
    void save();

    QSettings& m_settings;
    QLabel* m_lblIdioma;
    QComboBox* m_combo;
    QCheckBox* m_exactCheck;
    QLabel* m_dialogGraceLabel;
    QSpinBox* m_dialogGrace;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCanc;
};
