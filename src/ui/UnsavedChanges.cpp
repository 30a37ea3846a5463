#include "ui/UnsavedChanges.h"

#include "projectlist/ProjectListModel.h"

#include <algorithm>

UnsavedChanges::UnsavedChanges(ProjectListModel& rows, std::function<void()> changed)
    : m_rows(rows), m_changed(std::move(changed))
{
    // Every way the model changes; a status or check mark changes no path, and the comparison
    // below finds that out.
    const auto update = [this] { this->update(); };
    connect(&rows, &ProjectListModel::rowsInserted, this, update);
    connect(&rows, &ProjectListModel::rowsRemoved, this, update);
    connect(&rows, &ProjectListModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                rowsChanged(first.row(), last.row());
            });
    connect(&rows, &ProjectListModel::layoutChanged, this, update);
    connect(&rows, &ProjectListModel::modelReset, this, update);
}

UnsavedChanges::Pause::Pause(UnsavedChanges& changes) : m_changes(changes)
{
    if (m_changes.m_paused++ == 0)
        m_changes.m_held = m_changes.rowsAsListed();
}

UnsavedChanges::Pause::~Pause()
{
    if (--m_changes.m_paused == 0)
        m_changes.update();
}

void UnsavedChanges::markSaved()
{
    markSaved(m_rows.listedPaths());
}

void UnsavedChanges::markSaved(const QStringList& written)
{
    // Clean at once, paused or not: the title must not show a star for a list just read.
    m_saved = written;
    m_held = written;
    m_lastSeen = rowsAsListed();
    m_lastSeenValid = true;
    if (!m_pending)
        return;
    m_pending = false;
    if (m_changed)
        m_changed();
}

QStringList UnsavedChanges::paths() const
{
    return m_paused > 0 ? m_held : m_rows.listedPaths();
}

void UnsavedChanges::rowsChanged(int first, int last)
{
    if (m_paused > 0)
        return;
    // Rows of another number than the file's differ whatever their paths.
    if (m_rows.count() != m_saved.size())
        return;
    if (!m_lastSeenValid) {
        update();
        return;
    }
    // A batch changes a status or a check mark of every row it builds: only a changed path
    // costs a look at the whole list, so that a batch over a long list stays linear.
    for (int row = std::max(first, 0); row <= last && row < m_rows.count(); ++row) {
        const QString& listed = m_rows.row(row).asListed();
        if (row >= m_lastSeen.size() || listed != m_lastSeen[row]) {
            update();
            return;
        }
    }
}

QStringList UnsavedChanges::rowsAsListed() const
{
    // Rows as saved share the saved list: a list of 50,000 paths is 1.2 MB a copy.
    return m_rows.hasListedPaths(m_saved) ? m_saved : m_rows.listedPaths();
}

void UnsavedChanges::update()
{
    if (m_paused > 0)
        return;
    // The count first: a list being filled differs at once, without a look at every path.
    bool pending = m_rows.count() > 0;
    m_lastSeenValid = m_rows.count() == m_saved.size();
    if (m_lastSeenValid) {
        m_lastSeen = rowsAsListed();
        pending = pending && m_lastSeen != m_saved;
    }
    if (pending == m_pending)
        return;
    m_pending = pending;
    if (m_changed)
        m_changed();
}
