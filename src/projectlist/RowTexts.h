#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

struct ProjectRow;

// What the rows of one list hold, held compactly: a text or list that another row holds already
// (the references of a code base's projects, the compiled files' types) becomes that row's copy,
// and a text of its own keeps no spare room from the joins that made it. A list of 50,000
// projects held 2.3 KB a row before; nothing a row says changes.
class RowTexts
{
public:
    // The row as the model keeps it.
    void compact(ProjectRow& row);
    // No row holds the texts any more.
    void clear();

private:
    QString shared(const QString& text);
    QStringList shared(const QStringList& list);

    QSet<QString> m_texts;
    QSet<QStringList> m_lists;
};
