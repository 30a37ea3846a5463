/*
 * Runs the command line program: the application object is created first because arguments()
 * depends on it, and run's result becomes the exit code.
 */
#include "cli/CliApplication.h"
#include "platform/InterruptWatch.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Mareldo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MARELDO_VERSION));
    const int code = CliApplication::run(QCoreApplication::arguments());
    InterruptWatch::endIfInterrupted();
    return code;
}
