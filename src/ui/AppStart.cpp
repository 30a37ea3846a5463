#include "ui/AppStart.h"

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

    frmMareldo window;
    window.Load(frmMareldo::fl_ListaDaLinhaDeComando(QApplication::arguments()));
    window.show();
    return QApplication::exec();
}

} // namespace AppStart
