/*
 * A fixed-size dialog with one text box, filled from document 101 while it is being built.
 */
#include "ui/frmLegenda.h"

#include "ui/clsRecursos.h"
#include "ui/LocalizedTexts.h"
#include "ui/Twips.h"

#include <QTextBrowser>

frmLegenda::frmLegenda(QWidget* parent)
    : QDialog(parent, Twips::kFixedDialog), m_rtbLegenda(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("frmLegenda"));
    setBackgroundRole(QPalette::Window);
    setWindowTitle(LocalizedTexts::text(LocalizedTexts::Legend));
    const Twips::Scale px(*this);
    setFixedSize(px(6495), px(4350));
    m_rtbLegenda->setObjectName(QStringLiteral("rtbLegenda"));
    m_rtbLegenda->setGeometry(px(75), px(75), px(6330), px(4185));
    // If the document cannot be read, MareldoError leaves the constructor and no dialog comes to
    // exist.
    m_rtbLegenda->setHtml(clsRecursos().fg_getStringRecurso(101));
}
