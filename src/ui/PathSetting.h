#pragma once

#include <QString>

class QSettings;

// A file the user names, kept in the user's settings under `key` as the path's text, trimmed;
// empty until named.
class PathSetting
{
public:
    PathSetting(QSettings& settings, QString key) : m_settings(settings), m_key(std::move(key)) {}

    QString path() const;
    void set(const QString& path);

private:
    QSettings& m_settings;
    QString m_key;
};
