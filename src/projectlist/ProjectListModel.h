#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>

// One project of the list, as the window shows it.
struct ProjectRow
{
    QString text;      // the project file's name as stored on disk; empty when there is none
    QString statusKey; // the key of the status image; empty after a build left undecided
    QString tag;       // the project path exactly as it was given: what saving and building use
    bool checked = false;
    QString tipo;    // the compiled file's extension in capitals
    QString caminho; // the same path as tag, shown
    QString erro;
};

// The rows of the project list, in list order. Rows are only ever appended by sl_AdicionaItem;
// builds change a row's status and check mark in place.
class ProjectListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColNomeProjeto, ColTipo, ColCaminho, ColErro, ColumnCount };
    enum Role { StatusKeyRole = Qt::UserRole + 1, TagRole };

    // The column keys and widths in twips, in column order.
    static QString columnKey(int column);
    static int columnWidthTwips(int column);

    explicit ProjectListModel(QObject* parent = nullptr);

    // How a status key is drawn: the window supplies the images, this model knows only keys.
    void setStatusImages(std::function<QVariant(const QString& key)> images);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void sl_AdicionaItem(const QString& path, const QString& statusKey, bool checked,
                         const QString& extension, const QString& erro);

    const ProjectRow& row(int position) const { return m_rows.at(position); }
    int count() const { return static_cast<int>(m_rows.size()); }

    void setStatusKey(int position, const QString& key);
    void setChecked(int position, bool checked);
    void removeRowAt(int position);
    // Every field a row-add sets moves between the two rows; the rows stay where they are.
    void sl_TrocaItens(int a, int b);
    void clear();

private:
    void emitRowChanged(int position);

    QList<ProjectRow> m_rows;
    std::function<QVariant(const QString&)> m_statusImages;
};
