#pragma once

#include <QDialog>

class Prompts;
class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QComboBox;
class QLabel;
class QPushButton;
class QSettings;
class QSpinBox;

// Tells the user that the language follows the system's (it offers no choice there), and lets
// the user turn the exact check on or off, say how long a compiler's dialog may stay up before
// its build is ended, let batches run without stopping for a box, choose the compiler (through
// `prompts`' file chooser, when given), the time limit of a build and the history file the
// batches add to (none by default); OK saves them all in
// `settings`. The limit is shown and kept in seconds with two decimals, so that the 1000.05 s
// builds have always had stays what it is.
class frmConfig : public QDialog
{
    Q_OBJECT

public:
    explicit frmConfig(QSettings& settings, Prompts* prompts = nullptr, QWidget* parent = nullptr);

    QLabel* lblIdioma() const { return m_lblIdioma; }
    QComboBox* Combo1() const { return m_combo; }
    QCheckBox* exactCheck() const { return m_exactCheck; }
    QSpinBox* dialogGrace() const { return m_dialogGrace; }
    QCheckBox* unattended() const { return m_unattended; }
    QLineEdit* compilerPath() const { return m_compilerPath; }
    QPushButton* chooseCompiler() const { return m_chooseCompiler; }
    // The line under the path when no file is there, and the one that says MARELDO_VB6 wins.
    QLabel* compilerMissing() const { return m_compilerMissing; }
    QLabel* compilerOverridden() const { return m_compilerOverridden; }
    QDoubleSpinBox* timeLimit() const { return m_timeLimit; }
    QSpinBox* compilerCount() const { return m_compilerCount; }
    QLineEdit* historyPath() const { return m_historyPath; }
    QPushButton* chooseHistory() const { return m_chooseHistory; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCanc() const { return m_cmdCanc; }

private:
    void save();
    void layOutBuildSettings(int top);
    void pickCompiler();
    void layOutHistory(int top);
    void checkCompilerPath();

    QSettings& m_settings;
    QLabel* m_lblIdioma;
    QComboBox* m_combo;
    QCheckBox* m_exactCheck;
    QLabel* m_dialogGraceLabel;
    QSpinBox* m_dialogGrace;
    Prompts* m_prompts;
    QCheckBox* m_unattended;
    QLabel* m_compilerLabel;
    QLineEdit* m_compilerPath;
    QPushButton* m_chooseCompiler;
    QLabel* m_compilerMissing;
    QLabel* m_compilerOverridden;
    QLabel* m_timeLimitLabel;
    QDoubleSpinBox* m_timeLimit;
    QLabel* m_compilerCountLabel;
    QSpinBox* m_compilerCount;
    QLabel* m_historyLabel;
    QLineEdit* m_historyPath;
    QPushButton* m_chooseHistory;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCanc;
};
