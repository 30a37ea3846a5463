#pragma once

#include "analysis/ProjectRow.h"
#include "projectlist/RowTexts.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The rows of the project list, in list order. Rows are appended by sl_AdicionaItem, or put back
// where they were by insertRowAt; builds change a row's status and check mark in place.
class ProjectListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColNomeProjeto, ColTipo, ColCompat, ColCaminho, ColErro, ColumnCount };
    enum Role { StatusKeyRole = Qt::UserRole + 1, TagRole };

    // The column keys and widths in twips, in column order.
    static QString columnKey(int column);
    static int columnWidthTwips(int column);

    explicit ProjectListModel(QObject* parent = nullptr);

    // How a status key is drawn: the window supplies the images, this model knows only keys.
    void setStatusImages(std::function<QVariant(const QString& key)> images);
    // What the status picture's tip tells of a row (empty: no tip); the window words it.
    void setStatusTips(std::function<QString(const ProjectRow& row)> tips);

    // How the error column words a row's error (unset: as it is); the window translates the
    // analysis's own words.
    void setErrorWording(std::function<QString(const QString& error)> wording);
    // What the Compat column says of a row (unset: nothing); the window words it.
    void setCompatWording(std::function<QString(const ProjectRow& row)> wording);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Appends the row as the analysis made it; the model looks at no file.
    void sl_AdicionaItem(ProjectRow row);
    // Room for this many rows in all, so that a list read in is not moved as it grows.
    void reserve(int rows);

    const ProjectRow& row(int position) const { return m_rows.at(position); }
    int count() const { return static_cast<int>(m_rows.size()); }
    const QList<ProjectRow>& rows() const { return m_rows; }
    // Every row's project path as given, in list order.
    QStringList paths() const;
    // The paths as a save writes them: each row's as the list file held it.
    QStringList listedPaths() const;
    // Whether listedPaths() gives these, without making the list.
    bool hasListedPaths(const QStringList& paths) const;

    void setStatusKey(int position, const QString& key);
    void setChecked(int position, bool checked);
    // What a save writes for the row (see ProjectRow::listedPath); nothing shown changes.
    void setListedPath(int position, const QString& listed);
    void setErro(int position, const QString& erro);
    void removeRowAt(int position);
    // The row at `position` (0 to count()), the rows from there one further down.
    void insertRowAt(int position, ProjectRow row);
    // Every field a row-add sets moves between the two rows; the rows stay where they are.
    void sl_TrocaItens(int a, int b);
    // Puts the rows in a new order: `order` names every old position once, the new first row's
    // first. Each row moves whole, with its check mark and status, and views keep their current
    // and selected rows on the projects they showed.
    void reorder(const QList<int>& order);
    void clear();

private:
    void emitRowChanged(int position);

    QList<ProjectRow> m_rows;
    RowTexts m_texts;
    std::function<QVariant(const QString&)> m_statusImages;
    std::function<QString(const ProjectRow&)> m_statusTips;
    std::function<QString(const QString&)> m_errorWording;
    std::function<QString(const ProjectRow&)> m_compatWording;
};
