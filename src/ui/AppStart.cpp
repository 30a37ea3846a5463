#include "ui/AppStart.h"

#include "platform/InterruptWatch.h"
#include "ui/frmMareldo.h"
#include "ui/LocalizedTexts.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

static void initMareldoQrc()
{
    Q_INIT_RESOURCE(mareldo);
}

namespace AppStart {

void initResources()
{
    initMareldoQrc();
}

void installQtTranslation(QApplication& app)
{
    if (LocalizedTexts::currentLanguage() != LocalizedTexts::BrazilianPortuguese)
        return;
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_pt_BR"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

int run(QApplication& app)
{
    initResources();
    QApplication::setApplicationName(QStringLiteral("Mareldo"));
    QApplication::setApplicationVersion(QStringLiteral(MARELDO_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/mareldo.png")));
    installQtTranslation(app);

    int code = 0;
    {
        // The window ends like a command line build: Ctrl+C in its terminal, a session ending
        // it (SIGTERM, SIGHUP), or a closed output must not leave its compilers running and the
        // log locked.
        InterruptWatch interrupts;
        frmMareldo window;
        QObject::connect(&interrupts, &InterruptWatch::interrupted, &window, [&window] {
            // As the user closing it: a running command ends at its next step, a running
            // compiler at once, and the place is saved. Then every event loop ends, those of
            // the command's dialogs too.
            window.close();
            QCoreApplication::exit(1);
        });
        window.Load(frmMareldo::listFromCommandLine(QApplication::arguments()));
        window.show();
        if (InterruptWatch::received() == 0)
            code = QApplication::exec();
    }
    // Everything of the run is undone by now; the program ends as its caller expects of an
    // interrupted one.
    InterruptWatch::endIfInterrupted();
    return code;
}

} // namespace AppStart
