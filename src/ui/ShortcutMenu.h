#pragma once

#include <QMenu>

// A menu that shows every shortcut of an item, not only the first: "F5, Ctrl+N" beside New, so
// that the keys most programs use are found where the original ones are.
class ShortcutMenu : public QMenu
{
public:
    using QMenu::QMenu;

    // The text beside an item's caption: its shortcuts as the platform writes them.
    static QString shortcutText(const QAction& action);

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};
