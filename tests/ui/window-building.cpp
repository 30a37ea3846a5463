// The window program as its users start it, on the list its command line names, that begins
// Build All once the list is shown, as a click on the toolbar would: for tests that end the
// window from outside while its compilers run.
#include "projectlist/ProjectListModel.h"
#include "ui/AppStart.h"
#include "ui/frmMareldo.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QToolBar>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTimer click;
    QObject::connect(&click, &QTimer::timeout, &click, [&click] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<frmMareldo*>(widget);
            if (!window || !window->isVisible() || window->longCommandRunning() ||
                window->model()->count() == 0)
                continue;
            click.stop();
            frmMareldoUi::button(window->ui().Toolbar, QStringLiteral("compilatudo"))->trigger();
        }
    });
    click.start(50);
    return AppStart::run(app);
}
