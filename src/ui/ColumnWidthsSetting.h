#pragma once

#include <QList>

class QSettings;

// The widths of the list's columns as the user left them, in twips, kept in the user's settings
// ("Columns", "Widths"); empty until they were saved once, or when what is kept does not fit.
class ColumnWidthsSetting
{
public:
    explicit ColumnWidthsSetting(QSettings& settings) : m_settings(settings) {}

    // Exactly `count` positive widths, or none.
    QList<int> widths(int count) const;
    void save(const QList<int>& widths);

private:
    QSettings& m_settings;
};
