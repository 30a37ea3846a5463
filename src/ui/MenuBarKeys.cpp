#include "ui/MenuBarKeys.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOptionMenuItem>

namespace {

// The application's own style, but for the bar's keys: Qt's bar walks from Alt alone only in
// the styles that say so, and not every style the window may be given does; and some (Fusion)
// draw the menu highlighted from the keyboard as if it were not, until it opens.
class AltKeyStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuBarItem && widget && widget->hasFocus() &&
            (option->state & State_Selected)) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem shown = *item;
                shown.state |= State_Sunken;
                QProxyStyle::drawControl(element, &shown, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

MenuBarKeys::MenuBarKeys(QMenuBar* bar) : QObject(bar), m_bar(bar)
{
    // A style of the same name draws the bar as the application's does; the bar owns it.
    auto* style = new AltKeyStyle(QApplication::style()->name());
    style->setParent(bar);
    bar->setStyle(style);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar->window());
    connect(f10, &QShortcut::activated, this, &MenuBarKeys::openFirstMenu);
}

void MenuBarKeys::openFirstMenu()
{
    for (QAction* menu : m_bar->actions()) {
        if (menu->isEnabled() && menu->isVisible() && !menu->isSeparator() && menu->menu()) {
            m_bar->setActiveAction(menu);
            return;
        }
    }
}
