/*
 * Holds the project rows and serves them to Qt views as a checkable five-column table. Rows come
 * in through sl_AdicionaItem or insertRowAt, which first pass them to m_texts so that equal texts
 * share storage. The in-place setters change a field and announce it through emitRowChanged, while
 * adding, removing, reordering and clearing use Qt's paired begin/end or layout signals around the
 * change. Pictures, tips and wording come from callbacks that data() calls on each request, so the
 * rows keep only raw values.
 */
#include "projectlist/ProjectListModel.h"

namespace {

struct ColumnInfo
{
    const char* key;
    const char* header;
    int widthTwips;
};

// Indexed by the Column enum, so the entries must stay in the enum's order.
constexpr ColumnInfo kColumns[] = {
    {"nm_proj", "Nome Projeto", 3000},     {"tipo", "Tipo", 540},  {"compat", "Compat", 2700},
    {"caminho", "Caminho Completo", 5000}, {"erro", "Erro", 4000},
};

} // namespace

QString ProjectListModel::columnKey(int column)
{
    return QString::fromLatin1(kColumns[column].key);
}

int ProjectListModel::columnWidthTwips(int column)
{
    return kColumns[column].widthTwips;
}

ProjectListModel::ProjectListModel(QObject* parent) : QAbstractTableModel(parent) {}

// Only stores the callback: no dataChanged is sent, so cells already drawn are not told to
// refresh. The other three callback setters work the same way.
void ProjectListModel::setStatusImages(std::function<QVariant(const QString&)> images)
{
    m_statusImages = std::move(images);
}

void ProjectListModel::setStatusTips(std::function<QString(const ProjectRow&)> tips)
{
    m_statusTips = std::move(tips);
}

void ProjectListModel::setErrorWording(std::function<QString(const QString&)> wording)
{
    m_errorWording = std::move(wording);
}

void ProjectListModel::setCompatWording(std::function<QString(const ProjectRow&)> wording)
{
    m_compatWording = std::move(wording);
}

int ProjectListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells in a table have no children, hence 0.
    return parent.isValid() ? 0 : count();
}

int ProjectListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProjectListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const ProjectRow& r = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ColNomeProjeto:
            return r.name;
        case ColTipo:
            return r.type;
        case ColCaminho:
            return r.path;
        case ColErro:
            // The row keeps the unworded error, so a changed wording applies at the next request
            // without touching the rows.
            return m_errorWording ? m_errorWording(r.error) : r.error;
        case ColCompat:
            return m_compatWording ? m_compatWording(r) : QString();
        }
        return {};
    case Qt::ToolTipRole: {
        // A narrow column cuts the path and the error short: the tip shows them whole. The
        // status picture's tells why the row is as it is.
        QString tip;
        if (index.column() == ColCaminho)
            tip = r.path;
        else if (index.column() == ColErro)
            tip = m_errorWording ? m_errorWording(r.error) : r.error;
        else if (index.column() == ColCompat && m_compatWording)
            tip = m_compatWording(r);
        else if (index.column() == ColNomeProjeto && m_statusTips)
            tip = m_statusTips(r);
        // An empty tip becomes an invalid QVariant, which Qt takes as no tip at all.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::CheckStateRole:
        if (index.column() == ColNomeProjeto)
            return r.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::DecorationRole:
        // A row whose status is undecided shows no image.
        if (index.column() == ColNomeProjeto && m_statusImages && !r.statusKey.isEmpty())
            return m_statusImages(r.statusKey);
        return {};
    // This role and TagRole ignore the column, so a cell anywhere in the row gives its key or
    // path.
    case StatusKeyRole:
        return r.statusKey;
    case TagRole:
        return r.path;
    }
    return {};
}

bool ProjectListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != ColNomeProjeto || role != Qt::CheckStateRole)
        return false;
    // Anything but Checked, a partial check included, clears the mark. The call reports success
    // even when the mark already had that value.
    setChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags ProjectListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == ColNomeProjeto)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ProjectListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kColumns[section].header);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

void ProjectListModel::sl_AdicionaItem(ProjectRow row)
{
    // Compacted while still outside the list, so the row enters in its final form and views see
    // one insertion.
    m_texts.compact(row);
    beginInsertRows({}, count(), count());
    m_rows.append(std::move(row));
    endInsertRows();
}

void ProjectListModel::setStatusKey(int position, const QString& key)
{
    m_rows[position].statusKey = key;
    emitRowChanged(position);
}

void ProjectListModel::setChecked(int position, bool checked)
{
    // Without this early return, setting the same mark again would send a needless dataChanged.
    if (m_rows[position].checked == checked)
        return;
    m_rows[position].checked = checked;
    emitRowChanged(position);
}

void ProjectListModel::setErro(int position, const QString& erro)
{
    m_rows[position].error = erro;
    emitRowChanged(position);
}

// Texts the row shared stay in m_texts until clear(), ready for other rows that use them.
void ProjectListModel::removeRowAt(int position)
{
    beginRemoveRows({}, position, position);
    m_rows.removeAt(position);
    endRemoveRows();
}

void ProjectListModel::insertRowAt(int position, ProjectRow row)
{
    m_texts.compact(row);
    beginInsertRows({}, position, position);
    m_rows.insert(position, std::move(row));
    endInsertRows();
}

// Sent as two data changes, not a move: a view's selection stays at the position and so ends up on
// the other project, unlike in reorder.
void ProjectListModel::sl_TrocaItens(int a, int b)
{
    std::swap(m_rows[a], m_rows[b]);
    emitRowChanged(a);
    emitRowChanged(b);
}

// With order {2, 0, 1}, old row 2 comes first and newPlace is {1, 2, 0}, so an index on old row 0
// moves to row 1. The assert checks only the size; a position named twice would take a row already
// moved from and lose another.
void ProjectListModel::reorder(const QList<int>& order)
{
    Q_ASSERT(order.size() == m_rows.size());
    Q_EMIT layoutAboutToBeChanged();
    QList<int> newPlace(order.size());
    QList<ProjectRow> reordered;
    reordered.reserve(m_rows.size());
    for (int i = 0; i < order.size(); ++i) {
        newPlace[order[i]] = i;
        reordered.append(std::move(m_rows[order[i]]));
    }
    m_rows = std::move(reordered);
    // Fetched after layoutAboutToBeChanged, because views may create persistent indexes in answer
    // to that signal and those must be mapped too.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(this->index(newPlace[index.row()], index.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

void ProjectListModel::reserve(int rows)
{
    m_rows.reserve(rows);
}

void ProjectListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    // Shared texts go with the rows, so a list loaded next does not keep those of the last one
    // alive.
    m_texts.clear();
    endResetModel();
}

void ProjectListModel::emitRowChanged(int position)
{
    // Covers the whole row and names no roles, because one field can affect several cells: the
    // status and Compat callbacks receive the entire row.
    Q_EMIT dataChanged(index(position, 0), index(position, ColumnCount - 1));
}

QStringList ProjectListModel::paths() const
{
    QStringList paths;
    paths.reserve(m_rows.size());
    for (const ProjectRow& row : m_rows)
        paths.append(row.path);
    return paths;
}

QStringList ProjectListModel::listedPaths() const
{
    QStringList paths;
    paths.reserve(m_rows.size());
    for (const ProjectRow& row : m_rows)
        paths.append(row.asListed());
    return paths;
}

// Order counts: the same paths in another sequence do not match. Differing sizes settle it before
// any text is compared.
bool ProjectListModel::hasListedPaths(const QStringList& paths) const
{
    if (paths.size() != m_rows.size())
        return false;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (paths[i] != m_rows[i].asListed())
            return false;
    }
    return true;
}

// A position outside the list is ignored, unlike in the other setters, and no dataChanged is sent.
void ProjectListModel::setListedPath(int position, const QString& listed)
{
    if (position >= 0 && position < m_rows.size())
        m_rows[position].listedPath = listed;
}
