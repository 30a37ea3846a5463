#pragma once

#include <QStringList>

class QSettings;

// The lists last opened or saved, newest first, at most kLimit of them, kept in the user's
// settings ("RecentLists", "Files"). A path is kept once, whatever its letter case.
class RecentListsSetting
{
public:
    static constexpr int kLimit = 5;

    explicit RecentListsSetting(QSettings& settings) : m_settings(settings) {}

    QStringList paths() const;
    // The list was opened or saved: it comes first.
    void add(const QString& path);
    void remove(const QString& path);

private:
    void store(const QStringList& paths);

    QSettings& m_settings;
};
