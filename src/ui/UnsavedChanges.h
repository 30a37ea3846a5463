#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class ProjectListModel;

// Whether the rows hold something the list file does not: the file holds the projects' paths in
// their order and nothing else, so check marks and statuses never count, and neither does a list
// with no rows, which Save would not write.
class UnsavedChanges : public QObject
{
    Q_OBJECT

public:
    // `changed` runs whenever pending() turns.
    UnsavedChanges(ProjectListModel& rows, std::function<void()> changed);

    bool pending() const { return m_pending; }
    // The rows as they are now are what the list file holds.
    void markSaved();
    // These paths were written to the list file.
    void markSaved(const QStringList& written);
    // The paths a save writes: while paused, those the rows had when the pause began (or at
    // markSaved since), not a refresh's half-filled rows.
    QStringList paths() const;

    // While one lives, the rows may pass through states no one asked for (a list being read in,
    // a refresh emptying and filling it); pending() stays as it was until the last one ends.
    class Pause
    {
    public:
        explicit Pause(UnsavedChanges& changes);
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        UnsavedChanges& m_changes;
    };

private:
    void update();
    // The rows' paths as a save writes them.
    QStringList rowsAsListed() const;
    void rowsChanged(int first, int last);

    ProjectListModel& m_rows;
    std::function<void()> m_changed;
    QStringList m_saved;
    QStringList m_held;     // the paths while paused
    QStringList m_lastSeen; // the rows' paths at the last look, when as many as the file's
    bool m_lastSeenValid = false;
    bool m_pending = false;
    int m_paused = 0;
};
