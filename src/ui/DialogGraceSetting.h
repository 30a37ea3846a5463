#pragma once

#include <chrono>

class QSettings;

// How long a compiler's dialog may stay up before the window's build ends it, kept in the
// user's settings ("Build", "DialogGrace", seconds as decimal text); 5 seconds until the user
// sets it in the Configuration window.
class DialogGraceSetting
{
public:
    static constexpr int kMaximumSeconds = 3600;

    explicit DialogGraceSetting(QSettings& settings) : m_settings(settings) {}

    int seconds() const;
    std::chrono::milliseconds grace() const { return std::chrono::seconds(seconds()); }
    void set(int seconds);

private:
    QSettings& m_settings;
};
