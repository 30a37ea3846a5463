#pragma once

#include <QObject>

class QMenuBar;

// The menu bar from the keyboard in every style: F10 opens its first menu that is enabled, and
// Alt pressed and released alone puts the focus on the bar, its first menu highlighted, as the
// style of the old program did. The arrow keys walk the bar from there; Escape leaves it.
class MenuBarKeys : public QObject
{
public:
    // Lives as long as the bar, whose window takes the keys.
    explicit MenuBarKeys(QMenuBar* bar);

    // The first menu that is enabled, opened; none when every menu is disabled.
    void openFirstMenu();

private:
    QMenuBar* m_bar;
};
