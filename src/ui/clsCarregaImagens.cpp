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
    const auto load = [&](const QString& key, int identifier) {
        const QPixmap picture(folder + key + QStringLiteral(".png"));
        // A missing or unreadable file gives a null pixmap, not an error of its own. The number
        // tells which set failed: identifier 3 is reported as 103, or as 203 for the disabled set.
        if (picture.isNull())
            throw MareldoError(ErrorNumber::ResourceNotFound, QStringLiteral("clsCarregaImagens"),
                               QStringLiteral("Resource with identifier '%1' not found")
                                   .arg((disabled_list ? 200 : 100) + identifier));
        il.add(key, picture);
    };
    for (int n = 1; n <= 12; ++n)
        load(LocalizedTexts::text(n), n);
    // The Stop button came later than the picture names of the text table: its name is fixed.
    load(QStringLiteral("parar"), 13);
}

void clsCarregaImagens::sg_CarregaImgToolbar(QToolBar* tlb, const ImageList& il,
                                             const ImageList* disabledImages) const
{
    for (QAction* button : tlb->actions()) {
        const QString tag = button->data().toString();
        // Separators, and entries that are no picture button (the profile box), have no picture.
        if (button->isSeparator() || tag.isEmpty())
            continue;
        QIcon icon(il.picture(tag));
        if (disabledImages)
            icon.addPixmap(disabledImages->picture(tag), QIcon::Disabled);
        button->setIcon(icon);
    }
}
