#pragma once

#include "analysis/BuildOverrides.h"
#include "projectlist/BuildProfiles.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QToolBar;
class QWidget;

// The window's build profiles: those of the open list, the one the toolbar's box has chosen for
// Build All and Build Selected, and their editing in ProfilesDialog. Both are toolbar entries the
// command table does not know, so a batch locks them as it locks the toolbar. An edit is written
// into the list file at once, its project lines as they are; a list never saved takes its profiles
// with its first save.
class ProfileChoice : public QObject
{
    Q_OBJECT

public:
    // Shows the dialog over `parent` with these profiles; the edited ones, nothing when cancelled.
    using Editor = std::function<std::optional<QList<BuildProfile>>(
        QWidget* parent, const QList<BuildProfile>& profiles)>;

    explicit ProfileChoice(QWidget* window);

    // The box and the button that opens the dialog, at the end of the toolbar.
    void addTo(QToolBar* toolbar);
    void applyTexts();
    // The list file the edits go to (empty for a new list), and where a failure to write is told.
    void setListFile(std::function<QString()> listFile) { m_listFile = std::move(listFile); }
    void setFailureReporter(std::function<void(const QString&)> report)
    {
        m_report = std::move(report);
    }
    // How the dialog asks for a folder (the window's dialogs), and how the dialog itself is shown:
    // a scripted editor in tests.
    void setFolderChooser(std::function<QString(const QString& title)> choose)
    {
        m_chooseFolder = std::move(choose);
    }
    void setEditor(Editor editor) { m_editor = std::move(editor); }

    // A list was opened or started: its profiles, the choice kept when its name is still there.
    void setProfiles(const QList<BuildProfile>& profiles);
    const QList<BuildProfile>& profiles() const { return m_profiles; }
    // The chosen profile's name; empty for none.
    QString chosenName() const;
    // Chooses by name, letter case aside; an unknown name chooses none.
    void choose(const QString& name);
    // The settings of the chosen profile; none without one.
    BuildOverrides chosenOverrides() const;

    // Shows the dialog, and takes and writes what it gives.
    void editProfiles();

    QComboBox* box() const { return m_box; }

Q_SIGNALS:
    // The user chose another profile in the box, or changed the chosen one.
    void chosen();

public:
    QAction* editAction() const { return m_edit; }

private:
    void fillBox(const QString& chosen);
    std::optional<QList<BuildProfile>> showDialog();

    QWidget* m_window;
    QList<BuildProfile> m_profiles;
    QComboBox* m_box = nullptr; // owned by the toolbar
    QAction* m_edit = nullptr;
    Editor m_editor;
    std::function<QString()> m_listFile;
    std::function<void(const QString&)> m_report;
    std::function<QString(const QString&)> m_chooseFolder;
};
