#include "ui/clsCarregaImagens.h"

#include "platform/MareldoError.h"
#include "ui/ImageList.h"
#include "ui/LocalizedTexts.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>

void clsCarregaImagens::sg_carrega(ImageList& il, bool disabled_list) const
{
    const QString folder = disabled_list ? QStringLiteral(":/images/toolbar-disabled/")
                                         : QStringLiteral(":/images/toolbar/");
    for (int n = 1; n <= 12; ++n) {
        const QString key = LocalizedTexts::text(n);
        const QPixmap picture(folder + key + QStringLiteral(".png"));
        if (picture.isNull())
            throw MareldoError(326, QStringLiteral("clsCarregaImagens"),
                               QStringLiteral("Resource with identifier '%1' not found")
                                   .arg((disabled_list ? 200 : 100) + n));
        il.add(key, picture);
    }
}

void clsCarregaImagens::sg_CarregaImgToolbar(QToolBar* tlb, const ImageList& il,
                                             const ImageList* disabledImages) const
{
    for (QAction* button : tlb->actions()) {
        if (button->isSeparator())
            continue;
        const QString tag = button->data().toString();
        QIcon icon(il.picture(tag));
        if (disabledImages)
            icon.addPixmap(disabledImages->picture(tag), QIcon::Disabled);
        button->setIcon(icon);
    }
}
