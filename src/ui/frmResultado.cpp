#include "ui/frmResultado.h"

#include "builder/BuildErrors.h"
#include "ui/LocalizedTexts.h"
#include "ui/ReadableColour.h"
#include "ui/Twips.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

namespace {

constexpr int kWidth = 7140;
constexpr int kHeight = 6285;
constexpr int kButtonWidth = 1395;
constexpr int kButtonHeight = 465;

} // namespace

frmResultado::frmResultado(const QString& texto, QWidget* parent)
    : QDialog(parent), m_txtResultado(new QPlainTextEdit(this)),
      m_cmdOK(new QPushButton(QStringLiteral("&OK"), this))
{
    setObjectName(QStringLiteral("frmResultado"));
    m_txtResultado->setObjectName(QStringLiteral("txtResultado"));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(LocalizedTexts::text(LocalizedTexts::ResultTitle));

    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(11.25);
    font.setBold(true);
    m_txtResultado->setFont(font);
    m_txtResultado->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtResultado->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_txtResultado->setPlainText(texto);
    highlightFailures();

    m_cmdOK->setDefault(true);
    m_cmdOK->setAutoDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    m_cmdOK->setFocus(); // so that Enter closes the window at once

    const qreal dpi = logicalDpiX();
    resize(Twips::toPixels(kWidth, dpi), Twips::toPixels(kHeight, dpi));
    m_cmdOK->resize(Twips::toPixels(kButtonWidth, dpi), Twips::toPixels(kButtonHeight, dpi));
    layOut();
}

void frmResultado::highlightFailures()
{
    // The lines of failures stand out from the rest of a long report, in a red that still reads
    // on a dark theme.
    QTextCharFormat falha;
    falha.setForeground(ReadableColour::failure(m_txtResultado->palette()));
    for (QTextBlock block = m_txtResultado->document()->begin(); block.isValid();
         block = block.next()) {
        if (!BuildErrors::isFailureLine(block.text()))
            continue;
        QTextCursor cursor(block);
        cursor.select(QTextCursor::BlockUnderCursor);
        cursor.mergeCharFormat(falha);
    }
}

void frmResultado::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layOut();
}

void frmResultado::layOut()
{
    // Measured on the window's outer size, as the layout was drawn; a window made smaller than
    // its margins keeps its controls at zero size instead of going negative.
    const qreal dpi = logicalDpiX();
    const int width = Twips::fromPixels(frameGeometry().width(), dpi);
    const int height = Twips::fromPixels(frameGeometry().height(), dpi);
    const auto px = [dpi](int twips) { return Twips::toPixels(std::max(0, twips), dpi); };
    m_txtResultado->setGeometry(px(30), px(30), px(width - 200), px(height - 1000));
    m_cmdOK->move(px(width - kButtonWidth - 120), px(height - kButtonHeight - 400));
}
