#include "ui/UnsavedChanges.h"

#include "projectlist/ProjectListModel.h"

UnsavedChanges::UnsavedChanges(ProjectListModel& rows, std::function<void()> changed)
    : m_rows(rows), m_changed(std::move(changed))
{
    // Every way the model changes; a status or check mark changes no path, and the comparison
    // below finds that out.
    const auto update = [this] { this->update(); };
    connect(&rows, &ProjectListModel::rowsInserted, this, update);
    connect(&rows, &ProjectListModel::rowsRemoved, this, update);
    connect(&rows, &ProjectListModel::dataChanged, this, update);
    connect(&rows, &ProjectListModel::layoutChanged, this, update);
    connect(&rows, &ProjectListModel::modelReset, this, update);
}

UnsavedChanges::Pause::Pause(UnsavedChanges& changes) : m_changes(changes)
{
    if (m_changes.m_paused++ == 0)
        m_changes.m_held = m_changes.m_rows.paths();
}

UnsavedChanges::Pause::~Pause()
{
    if (--m_changes.m_paused == 0)
        m_changes.update();
}

void UnsavedChanges::markSaved()
{
    markSaved(m_rows.paths());
}

void UnsavedChanges::markSaved(const QStringList& written)
{
    // Clean at once, paused or not: the title must not show a star for a list just read.
    m_saved = written;
    m_held = written;
    if (!m_pending)
        return;
    m_pending = false;
    if (m_changed)
        m_changed();
}

QStringList UnsavedChanges::paths() const
{
    return m_paused > 0 ? m_held : m_rows.paths();
}

void UnsavedChanges::update()
{
    if (m_paused > 0)
        return;
    // The count first: a list being filled differs at once, without comparing every path.
    const bool pending =
        m_rows.count() > 0 && (m_rows.count() != m_saved.size() || m_rows.paths() != m_saved);
    if (pending == m_pending)
        return;
    m_pending = pending;
    if (m_changed)
        m_changed();
}
