#pragma once

#include <QString>

class QSettings;

// A choice the user turns on or off, kept in the user's settings under `key` as "1" or "0" as
// text (as the position is kept); off until it is turned on.
class OnOffSetting
{
public:
    OnOffSetting(QSettings& settings, QString key) : m_settings(settings), m_key(std::move(key)) {}

    bool isOn() const;
    void set(bool on);

private:
    QSettings& m_settings;
    QString m_key;
};
