#include "ui/frmResultado.h"

#include "builder/ResultLog.h"
#include "platform/TextFile.h"
#include "ui/LocalizedTexts.h"
#include "ui/ReadableColour.h"
#include "ui/ResultOpener.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// In twips: at 96 dpi the window is 476 x 419 pixels and the button 93 x 31.
constexpr int kWidth = 7140;
constexpr int kHeight = 6285;
constexpr int kButtonWidth = 1395;
constexpr int kButtonHeight = 465;

// The text as handed over, one line of the listing each, nothing of a batch beside it.
ResultListing fromText(const QString& texto)
{
    QStringList lines = texto.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return ResultListing(QString(), {}, lines, {});
}

} // namespace

frmResultado::frmResultado(const QString& texto, QWidget* parent)
    : frmResultado(fromText(texto), nullptr, parent)
{
}

frmResultado::frmResultado(ResultListing listing, ResultOpener* opener, QWidget* parent)
    : QDialog(parent), m_listing(std::move(listing)), m_opener(opener),
      m_txtResultado(new QPlainTextEdit(this)), m_failuresOnly(new QCheckBox(this)),
      m_openReport(new QPushButton(LocalizedTexts::text(LocalizedTexts::OpenReport), this)),
      m_cmdOK(new QPushButton(QStringLiteral("&OK"), this))
{
    setObjectName(QStringLiteral("frmResultado"));
    m_txtResultado->setObjectName(QStringLiteral("txtResultado"));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_failuresOnly->setObjectName(QStringLiteral("failuresOnly"));
    m_openReport->setObjectName(QStringLiteral("openReport"));
    m_openReport->setAutoDefault(false); // Enter stays OK's
    m_openReport->hide();
    connect(m_openReport, &QPushButton::clicked, this, [this] {
        if (m_reportOpener)
            m_reportOpener();
    });
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(LocalizedTexts::text(LocalizedTexts::ResultTitle));
    m_failuresOnly->setText(LocalizedTexts::text(LocalizedTexts::FailuresOnly));

    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(11.25);
    font.setBold(true);
    m_txtResultado->setFont(font);
    m_txtResultado->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtResultado->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Read, selected and copied, never edited: Enter goes on to the OK button.
    m_txtResultado->setReadOnly(true);
    m_txtResultado->viewport()->installEventFilter(this);
    showLines();
    connect(m_failuresOnly, &QCheckBox::toggled, this, &frmResultado::showLines);

    m_cmdOK->setDefault(true);
    m_cmdOK->setAutoDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    m_cmdOK->setFocus(); // so that Enter closes the window at once

    const qreal dpi = logicalDpiX();
    resize(Twips::toPixels(kWidth, dpi), Twips::toPixels(kHeight, dpi));
    m_cmdOK->resize(Twips::toPixels(kButtonWidth, dpi), Twips::toPixels(kButtonHeight, dpi));
    layOut();
}

std::unique_ptr<frmResultado> frmResultado::afterBatch(const QString& logPath,
                                                       const QString& summary,
                                                       const ResultDetails& details,
                                                       QWidget* parent)
{
    // Read before the window is made: a log that cannot be read fails the showing, not a
    // half-built window.
    const QStringList lines =
        ResultLog::visibleLines(TextFile::readLines(logPath, QStringLiteral("frmResultado")));
    auto window = std::make_unique<frmResultado>(
        ResultListing(summary, details.errors, lines, details.projects), details.opener, parent);
    window->setReportOpener(details.openReport);
    return window;
}

void frmResultado::setReportOpener(std::function<void()> open)
{
    m_reportOpener = std::move(open);
    m_openReport->setVisible(bool(m_reportOpener));
    layOut();
}

void frmResultado::showLines()
{
    m_shown = m_listing.shown(m_failuresOnly->isChecked());
    QString texto;
    for (const ResultListing::Line& line : m_shown)
        texto += line.text + QLatin1Char('\n');
    m_txtResultado->setPlainText(texto);
    highlightFailures();
}

const ResultListing::Line* frmResultado::lineAt(int block) const
{
    return block >= 0 && block < m_shown.size() ? &m_shown[block] : nullptr;
}

void frmResultado::openLine(int block)
{
    const ResultListing::Line* line = lineAt(block);
    if (!line || !m_opener)
        return;
    if (!line->file.isEmpty())
        m_opener->openSource(line->file);
    else if (!line->project.isEmpty())
        m_opener->openProject(line->project);
}

bool frmResultado::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtResultado->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        openLine(m_txtResultado->cursorForPosition(at).blockNumber());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmResultado::highlightFailures()
{
    // The lines of failures stand out from the rest of a long report, in a red that still reads
    // on a dark theme.
    QTextCharFormat falha;
    falha.setForeground(ReadableColour::failure(m_txtResultado->palette()));
    for (QTextBlock block = m_txtResultado->document()->begin(); block.isValid();
         block = block.next()) {
        const ResultListing::Line* line = lineAt(block.blockNumber());
        if (!line || !line->failure)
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
    // Left of OK, as wide as its text needs.
    const int reportWidth =
        m_openReport->isVisibleTo(this)
            ? std::max(kButtonWidth, Twips::fromPixels(m_openReport->sizeHint().width(), dpi))
            : 0;
    m_openReport->setGeometry(px(width - kButtonWidth - reportWidth - 240),
                              px(height - kButtonHeight - 400), px(reportWidth), px(kButtonHeight));
    // Beside the buttons, on their line.
    m_failuresOnly->setGeometry(px(60), px(height - kButtonHeight - 400),
                                px(width - kButtonWidth - reportWidth - 420), px(kButtonHeight));
}
