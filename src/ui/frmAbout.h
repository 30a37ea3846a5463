#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTextBrowser;

// The About window: the program's name, the About text, the contact mail link and OK.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    frmAbout(const QString& contact, QWidget* parent = nullptr);

    // "Sobre...  V. " and major.minor.revision; not localized.
    static QString titleFor(const QString& version);

    QLabel* lbl() const { return m_lbl; }
    QTextBrowser* rtbMSG() const { return m_rtbMSG; }
    QPushButton* cmdOK() const { return m_cmdOK; }

Q_SIGNALS:
    // The contact link was clicked; the address is "mailto:" and the contact.
    void mailRequested(const QString& address);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_lbl;
    QTextBrowser* m_rtbMSG;
    QPushButton* m_cmdOK;
    QString m_contact;
};
