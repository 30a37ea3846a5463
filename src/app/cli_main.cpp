#include "cli/CliApplication.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Mareldo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MARELDO_VERSION));
    return CliApplication::run(QCoreApplication::arguments());
}
