#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

// Pictures kept in order and found by key, as the toolbars and the project list use them.
class ImageList
{
public:
    void add(const QString& key, const QPixmap& picture);
    // Throws MareldoError when no picture has the key.
    QPixmap picture(const QString& key) const;
    bool contains(const QString& key) const;
    int count() const { return static_cast<int>(m_entries.size()); }
    QString keyAt(int position) const { return m_entries.at(position).key; }
    void clear() { m_entries.clear(); }

private:
    struct Entry
    {
        QString key;
        QPixmap picture;
    };
    QList<Entry> m_entries;
};
