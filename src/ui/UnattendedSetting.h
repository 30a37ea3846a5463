#pragma once

class QSettings;

// Whether the window's batches run without stopping for a message box, kept in the user's
// settings ("Build", "Unattended", "1" or "0" as text, as the exact check is kept); off until the
// user turns it on in the Configuration window, so that the old boxes stay.
class UnattendedSetting
{
public:
    explicit UnattendedSetting(QSettings& settings) : m_settings(settings) {}

    bool isOn() const;
    void set(bool on);

private:
    QSettings& m_settings;
};
