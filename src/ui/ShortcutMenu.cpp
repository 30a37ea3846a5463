#include "ui/ShortcutMenu.h"

#include <QStyleOptionMenuItem>

QString ShortcutMenu::shortcutText(const QAction& action)
{
    QStringList keys;
    for (const QKeySequence& shortcut : action.shortcuts())
        keys.append(shortcut.toString(QKeySequence::NativeText));
    return keys.join(QStringLiteral(", "));
}

void ShortcutMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    // The base puts the first shortcut after a tab; a caption with a tab of its own is left be.
    if (!action || action->shortcuts().size() < 2 || action->text().contains(QLatin1Char('\t')))
        return;
    const qsizetype tab = option->text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        option->text = option->text.left(tab + 1) + shortcutText(*action);
}
