#pragma once

#include "projectlist/BuildProfiles.h"

#include <QDialog>
#include <QList>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The dialog that edits a list's build profiles: their names on the left, the chosen one's
// settings on the right. OK takes them only when every one can be used; otherwise it says which
// and why, and stays open.
class ProfilesDialog : public QDialog
{
    Q_OBJECT

public:
    // `chooseFolder` asks for the output folder (empty: cancelled).
    ProfilesDialog(const QList<BuildProfile>& profiles,
                   std::function<QString(const QString& title)> chooseFolder,
                   QWidget* parent = nullptr);

    // What OK took.
    const QList<BuildProfile>& profiles() const { return m_result; }

    // The fields of the chosen profile, for the keyboard and for tests.
    QListWidget* names() const { return m_names; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* definesField() const { return m_defines; }
    QLineEdit* outDirField() const { return m_outDir; }
    QLineEdit* versionField() const { return m_version; }
    QPlainTextEdit* keysField() const { return m_keys; }
    QLabel* problemLabel() const { return m_problem; }

    void addProfile();
    void deleteProfile();

public Q_SLOTS:
    void accept() override;

private:
    // One profile as its fields hold it.
    struct Draft
    {
        QString name;
        QString defines;
        QString outDir;
        QString version;
        QString keys;
    };

    static Draft draftOf(const BuildProfile& profile);
    // The profile a draft makes; the localized reason when it makes none.
    static BuildProfile profileOf(const Draft& draft, QString& why);
    void layOut();
    void show(int row);
    void keep();

    QList<Draft> m_drafts;
    int m_shown = -1;
    QList<BuildProfile> m_result;
    std::function<QString(const QString&)> m_chooseFolder;
    QListWidget* m_names;
    QLineEdit* m_name;
    QLineEdit* m_defines;
    QLineEdit* m_outDir;
    QLineEdit* m_version;
    QPlainTextEdit* m_keys;
    QLabel* m_problem;
    QPushButton* m_delete;
    QWidget* m_fields;
};
