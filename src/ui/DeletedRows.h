#pragma once

#include "analysis/ProjectRow.h"

#include <QList>

#include <optional>

// The rows Delete took, the last one first out, each with the place it had: what Undo puts back.
class DeletedRows
{
public:
    struct Deleted
    {
        int position;
        ProjectRow row;
    };

    void add(int position, ProjectRow row) { m_rows.append({position, std::move(row)}); }
    std::optional<Deleted> takeLast()
    {
        if (m_rows.isEmpty())
            return std::nullopt;
        return m_rows.takeLast();
    }
    // Another list: its rows' places mean nothing here.
    void clear() { m_rows.clear(); }

private:
    QList<Deleted> m_rows;
};
