#pragma once

#include <QRect>

class QSettings;

// The main window's saved place and outer size, in twips, in the per-user settings under
// "Posicao": Left, Top, Width, Height as decimal text.
class WindowPosition
{
public:
    explicit WindowPosition(QSettings& settings) : m_settings(settings) {}

    static QRect defaults() { return {1995, 1905, 8550, 7500}; }

    // The saved values; a value that is missing or not a number gives its default.
    QRect restore() const;
    void save(const QRect& twips);

private:
    QSettings& m_settings;
};
