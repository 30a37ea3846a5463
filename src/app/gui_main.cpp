/*
 * Starts the window program and returns AppStart's result as exit code.
 */
#include "ui/AppStart.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return AppStart::run(app);
}
