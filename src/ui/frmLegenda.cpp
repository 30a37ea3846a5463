#include "ui/frmLegenda.h"

#include "ui/clsRecursos.h"
#include "ui/LocalizedTexts.h"
#include "ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

constexpr int kMargin = 75; // twips around the text, as laid out
// What the window manager's frame may take of the screen, in twips: the window's own frame is
// not known before it is shown.
constexpr QSize kFrameRoom(120, 600);

// The legend as drawn, with a row for the status a build leaves when its result could not be
// decided: no picture at all.
QString legendHtml()
{
    QString html = clsRecursos().fg_getStringRecurso(101);
    const QString row =
        QStringLiteral("<tr><td align=\"center\"></td><td>%1</td></tr>\n")
            .arg(LocalizedTexts::text(LocalizedTexts::LegendUndecided).toHtmlEscaped());
    html.insert(html.lastIndexOf(QStringLiteral("</table>")), row);
    return html;
}

} // namespace

frmLegenda::frmLegenda(QWidget* parent)
    : QDialog(parent, Twips::kFixedDialog), m_rtbLegenda(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("frmLegenda"));
    setBackgroundRole(QPalette::Window);
    setWindowTitle(LocalizedTexts::text(LocalizedTexts::Legend));
    m_rtbLegenda->setObjectName(QStringLiteral("rtbLegenda"));
    m_rtbLegenda->setHtml(legendHtml());
    fitContents();
}

void frmLegenda::fitContents()
{
    // The text's own size decides, never less than the size laid out: a longer row, another
    // language's words or a larger font would otherwise be cut off behind a scroll bar. On a
    // screen too narrow for it the rows wrap instead, and only what is still too tall scrolls.
    const Twips::Scale px(*this);
    const int margin = px(kMargin);
    const int frame = 2 * m_rtbLegenda->frameWidth();
    const QSize laidOut(px(6330), px(4185));
    QSize room(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        room = screen->availableGeometry().size() -
               QSize(px(kFrameRoom.width()), px(kFrameRoom.height())) -
               QSize(2 * margin, 2 * margin);
    QTextDocument* document = m_rtbLegenda->document();
    document->setTextWidth(std::min(document->idealWidth(), qreal(room.width() - frame)));
    const QSize browser =
        QSize(qCeil(document->size().width()) + frame, qCeil(document->size().height()) + frame)
            .expandedTo(laidOut)
            .boundedTo(room);
    setFixedSize(browser + QSize(2 * margin, 2 * margin));
    m_rtbLegenda->setGeometry(margin, margin, browser.width(), browser.height());
}
