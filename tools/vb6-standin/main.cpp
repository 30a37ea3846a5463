#include "platform/MareldoError.h"
#include "StandinBuild.h"

#include <QCoreApplication>
#include <QTextStream>

// vb6-standin /make PROJECT /out LOG    builds, as vb6.exe does
// vb6-standin PROJECT                    "opens" the project for interactive work: ends at once
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (args.size() == 2)
        return 0;
    if (args.size() != 5 || args[1].compare(QLatin1String("/make"), Qt::CaseInsensitive) != 0 ||
        args[3].compare(QLatin1String("/out"), Qt::CaseInsensitive) != 0) {
        err << "usage: vb6-standin /make PROJECT /out LOG\n";
        return 2;
    }
    try {
        return StandinBuild(args[2], args[4]).run();
    } catch (const MareldoError& error) {
        err << "vb6-standin: " << error.description() << '\n';
        return 1;
    }
}
