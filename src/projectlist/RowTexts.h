#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

struct ProjectRow;

// What the rows of one list hold, held compactly: a text or list that another row holds already
// (the references of a code base's projects, the compiled files' types) becomes that row's copy,
// a text of its own keeps no spare room from the joins that made it, and a file's name is held
// as the end of its path. Nothing a row says changes. The window holding 50,000 rows: 153.4 to
// 123.1 MB with the sharing and the fitting, 103.3 to 97.0 with the names (HACKING.md).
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
