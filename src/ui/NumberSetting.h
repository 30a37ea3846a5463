#pragma once

#include <QString>

#include <optional>

class QSettings;

// A number the user chooses, kept in the user's settings under `key` as decimal text with a
// point, whatever the user's locale, so that the file reads the same everywhere. What each
// setting takes of it (its range, its default) is that setting's own.
class NumberSetting
{
public:
    NumberSetting(QSettings& settings, QString key) : m_settings(settings), m_key(std::move(key)) {}

    // The kept value when it is a whole number; nothing when none is kept or it is not one.
    std::optional<int> whole() const;
    // The kept value when it is a number; nothing when none is kept or it is not one.
    std::optional<double> decimal() const;
    void set(const QString& text);

private:
    QSettings& m_settings;
    QString m_key;
};
