#pragma once

class QSettings;

// Whether the window's analyses and batches use the exact check, kept in the user's settings
// ("Analysis", "ExactCheck", "1" or "0" as text, as the position is kept); off until the user
// turns it on in the Configuration window.
class ExactCheckSetting
{
public:
    explicit ExactCheckSetting(QSettings& settings) : m_settings(settings) {}

    bool isOn() const;
    void set(bool on);

private:
    QSettings& m_settings;
};
