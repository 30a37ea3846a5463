#pragma once

#include <QString>

struct ProjectRow;

// What the list's filter box keeps in view: a row whose name, path, status key or error holds
// the text, whatever the letter case. An empty text keeps every row.
class RowFilter
{
public:
    explicit RowFilter(QString text) : m_text(std::move(text).trimmed()) {}

    bool empty() const { return m_text.isEmpty(); }
    bool matches(const ProjectRow& row) const;

private:
    QString m_text;
};
