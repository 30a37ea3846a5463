/*
 * Builds the fixed-size About dialog and reports a click on its contact line. The constructor
 * places the widgets by twip coordinates scaled to the screen's resolution and fills the text box
 * from clsRecursos. The contact is an ordinary label made to look like a link, so eventFilter
 * watches it for clicks and emits mailRequested with a mailto address, leaving it to the receiver
 * to act on it.
 */
#include "ui/frmAbout.h"

#include "ui/clsRecursos.h"
#include "ui/ReadableColour.h"
#include "ui/Twips.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>

namespace {

// A line of the etched separator.
void addLine(QWidget* parent, QRect twips, const QColor& color, qreal dpi)
{
    auto* line = new QFrame(parent);
    // Position and width are scaled from twips, but the height is taken as pixels, at least 1, so
    // the line keeps its thickness at any resolution.
    line->setGeometry(Twips::toPixels(twips.x(), dpi), Twips::toPixels(twips.y(), dpi),
                      Twips::toPixels(twips.width(), dpi), std::max(1, twips.height()));
    // Without this the frame would not paint the palette's Window colour, and the line would not
    // show.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
}

} // namespace

QString frmAbout::titleFor(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    QStringList numbers;
    for (int i = 0; i < 3; ++i)
        numbers.append(QString::number(parts.value(i).toInt()));
    return QStringLiteral("Sobre...  V. ") + numbers.join(QLatin1Char('.'));
}

// CustomizeWindowHint drops the default title bar buttons, leaving the title alone.
frmAbout::frmAbout(const QString& contact, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_lbl(new QLabel(contact, this)), m_rtbMSG(new QTextBrowser(this)),
      m_cmdOK(new QPushButton(QStringLiteral("OK"), this)), m_contact(contact)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(titleFor(QStringLiteral(MARELDO_VERSION)));
    const qreal dpi = logicalDpiX();
    const auto px = [dpi](int twips) { return Twips::toPixels(twips, dpi); };
    // At 1440 twips to the inch and 96 dpi, this is 382 by 271 pixels.
    setFixedSize(px(5730), px(4065));

    auto* lblTitle = new QLabel(QStringLiteral("Mareldo"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPointSizeF(14.25);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setGeometry(px(90), px(75), px(5325), px(435));

    m_rtbMSG->setObjectName(QStringLiteral("rtbMSG"));
    m_rtbMSG->setGeometry(px(120), px(495), px(5490), px(2505));
    // A missing document throws MareldoError out of the constructor, so no dialog comes into
    // being.
    m_rtbMSG->setHtml(clsRecursos().fg_getStringRecurso(102));

    m_lbl->setObjectName(QStringLiteral("lbl"));
    QFont linkFont(QStringLiteral("MS Sans Serif"));
    linkFont.setPointSizeF(8.25);
    linkFont.setUnderline(true);
    m_lbl->setFont(linkFont);
    QPalette linkPalette = m_lbl->palette();
    // The link's blue as the theme draws links, readable on the window behind it.
    linkPalette.setColor(
        QPalette::WindowText,
        ReadableColour::on(linkPalette, linkPalette.color(QPalette::Link), QPalette::Window));
    m_lbl->setPalette(linkPalette);
    m_lbl->setCursor(Qt::PointingHandCursor);
    m_lbl->move(px(150), px(3090));
    // Has to follow the font, so that the clickable area fits the text as drawn.
    m_lbl->adjustSize();
    m_lbl->installEventFilter(this);

    // The etched line's shadow and light, as the theme draws its own frames.
    addLine(this, QRect(90, 3375, 5654 - 90, 1), palette().color(QPalette::Dark), dpi);
    // Starts 15 twips further right and down, one pixel at 96 dpi, and ends at the same 5654.
    addLine(this, QRect(105, 3390, 5654 - 105, 2), palette().color(QPalette::Light), dpi);

    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(px(4245), px(3570), px(1335), px(390));
    m_cmdOK->setDefault(true); // Enter; Esc closes a dialog as well
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    // The event goes on to QDialog's filter whether or not it was a click.
    if (watched == m_lbl && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        Q_EMIT mailRequested(QStringLiteral("mailto:") + m_contact);
    return QDialog::eventFilter(watched, event);
}
