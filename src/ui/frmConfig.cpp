/*
 * Sets up a fixed-size settings dialog by hand, in twips, and carries values between its controls
 * and the QSettings it was given. The constructor creates the controls, fills the upper ones
 * itself and leaves the build and history sections to two layout helpers, which also read the
 * stored values. Edits stay in the controls until OK runs save, which hands them to the setting
 * classes and then accepts; Cancel only rejects, so the stored values remain. The optional Prompts
 * serves just the two "..." buttons.
 */
#include "ui/frmConfig.h"

#include "ui/CompilerCountSetting.h"
#include "ui/CompilerPathSetting.h"
#include "ui/DialogGraceSetting.h"
#include "ui/ExactCheckSetting.h"
#include "ui/HistoryFileSetting.h"
#include "ui/LocalizedTexts.h"
#include "ui/Prompts.h"
#include "ui/TimeLimitSetting.h"
#include "ui/Twips.h"
#include "ui/UnattendedSetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

// The controls are all created here, before any is placed, so the body and the helpers can use
// them in whatever order suits the layout. Each has the dialog as parent, and Qt deletes it with
// the dialog. The settings and prompts are only borrowed and must outlive the dialog.
frmConfig::frmConfig(QSettings& settings, Prompts* prompts, QWidget* parent)
    : QDialog(parent, Twips::kFixedDialog), m_settings(settings),
      m_lblIdioma(new QLabel(LocalizedTexts::text(LocalizedTexts::LanguageDetected), this)),
      m_combo(new QComboBox(this)),
      m_exactCheck(new QCheckBox(LocalizedTexts::text(LocalizedTexts::ExactCheckOption), this)),
      m_dialogGraceLabel(new QLabel(LocalizedTexts::text(LocalizedTexts::DialogGraceOption), this)),
      m_dialogGrace(new QSpinBox(this)), m_prompts(prompts),
      m_unattended(new QCheckBox(LocalizedTexts::text(LocalizedTexts::UnattendedOption), this)),
      m_compilerLabel(new QLabel(LocalizedTexts::text(LocalizedTexts::CompilerPathOption), this)),
      m_compilerPath(new QLineEdit(this)),
      m_chooseCompiler(new QPushButton(QStringLiteral("..."), this)),
      m_compilerMissing(
          new QLabel(LocalizedTexts::text(LocalizedTexts::CompilerPathMissing), this)),
      m_compilerOverridden(new QLabel(this)),
      m_timeLimitLabel(new QLabel(LocalizedTexts::text(LocalizedTexts::TimeLimitOption), this)),
      m_timeLimit(new QDoubleSpinBox(this)),
      m_compilerCountLabel(
          new QLabel(LocalizedTexts::text(LocalizedTexts::CompilerCountOption), this)),
      m_compilerCount(new QSpinBox(this)),
      m_historyLabel(new QLabel(LocalizedTexts::text(LocalizedTexts::HistoryFileOption), this)),
      m_historyPath(new QLineEdit(this)),
      m_chooseHistory(new QPushButton(QStringLiteral("..."), this)),
      m_cmdOK(new QPushButton(QStringLiteral("&Ok"), this)),
      m_cmdCanc(new QPushButton(LocalizedTexts::text(LocalizedTexts::Cancel), this))
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(LocalizedTexts::text(LocalizedTexts::Configuration));
    // Positions are in twips, 1440 to the inch: at 96 dpi a pixel is 15 twips, so the dialog below
    // is 439 by 412 pixels.
    const Twips::Scale px(*this);
    setFixedSize(px(6585), px(6180));

    m_lblIdioma->setObjectName(QStringLiteral("lblIdioma"));
    m_lblIdioma->setGeometry(px(120), px(120), px(4005), px(210));
    // Replaces the size just set with the one the text needs; of the geometry above only the
    // position stays.
    m_lblIdioma->adjustSize();
    m_combo->setObjectName(QStringLiteral("Combo1"));
    m_combo->setGeometry(px(90), px(390), px(2520), px(315));
    m_combo->addItems({QStringLiteral("Português - Brasil"), QStringLiteral("English"),
                       QStringLiteral("Spanish")});
    m_combo->setPlaceholderText(QStringLiteral("Selecione Idioma"));
    // Adding items to an empty combo selects the first one; the placeholder is drawn only when the
    // index is -1. Being disabled as well, the combo cannot be changed by the user, and save does
    // not read it.
    m_combo->setCurrentIndex(-1);
    m_combo->setEnabled(false);

    m_exactCheck->setObjectName(QStringLiteral("exactCheck"));
    m_exactCheck->setGeometry(px(120), px(1005), px(6345), px(315));
    m_exactCheck->setChecked(ExactCheckSetting(m_settings).isOn());

    m_dialogGraceLabel->setObjectName(QStringLiteral("lblDialogGrace"));
    m_dialogGraceLabel->setGeometry(px(120), px(1440), px(4905), px(630));
    m_dialogGraceLabel->setWordWrap(true);
    m_dialogGraceLabel->setBuddy(m_dialogGrace);
    m_dialogGrace->setObjectName(QStringLiteral("dialogGrace"));
    m_dialogGrace->setGeometry(px(5145), px(1500), px(1320), px(375));
    // The range goes before the value: a spin box clamps to the range in force, 0 to 99 by
    // default, so a stored 120 would turn into 99.
    m_dialogGrace->setRange(0, DialogGraceSetting::kMaximumSeconds);
    m_dialogGrace->setSuffix(QStringLiteral(" s"));
    m_dialogGrace->setValue(DialogGraceSetting(m_settings).seconds());

    // These tops are fixed sums, not a Qt layout. The last field of the build section ends at 1995
    // + 2085 + 375 = 4455, which leaves 90 twips before the history label at 4545. A row added in
    // between must push down the history, the buttons and the dialog's height.
    layOutBuildSettings(1995);
    layOutHistory(4545);

    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(px(3930), px(5535), px(1230), px(540));
    m_cmdCanc->setObjectName(QStringLiteral("cmdCanc"));
    m_cmdCanc->setGeometry(px(5265), px(5535), px(1230), px(540));
    connect(m_cmdOK, &QPushButton::clicked, this, &frmConfig::save);
    connect(m_cmdCanc, &QPushButton::clicked, this, &QDialog::reject);
}

// Below the dialog's grace, from `top` (twips): the unattended batch, the compiler, the limit and
// the compilers at once.
void frmConfig::layOutBuildSettings(int top)
{
    const Twips::Scale px(*this);
    m_unattended->setObjectName(QStringLiteral("unattended"));
    m_unattended->setGeometry(px(120), px(top), px(6345), px(315));
    m_unattended->setChecked(UnattendedSetting(m_settings).isOn());

    m_compilerLabel->setObjectName(QStringLiteral("lblCompilerPath"));
    m_compilerLabel->setGeometry(px(120), px(top + 435), px(6345), px(210));
    m_compilerLabel->setBuddy(m_compilerPath);
    m_compilerPath->setObjectName(QStringLiteral("compilerPath"));
    m_compilerPath->setGeometry(px(120), px(top + 690), px(5625), px(315));
    m_compilerPath->setText(CompilerPathSetting(m_settings).path());
    m_chooseCompiler->setObjectName(QStringLiteral("chooseCompiler"));
    m_chooseCompiler->setGeometry(px(5805), px(top + 690), px(660), px(315));
    // pickCompiler uses m_prompts without testing it, so the disabled button is what keeps a null
    // from being reached. The path can still be typed.
    m_chooseCompiler->setEnabled(m_prompts != nullptr);
    m_compilerMissing->setObjectName(QStringLiteral("lblCompilerMissing"));
    m_compilerMissing->setGeometry(px(120), px(top + 1050), px(6345), px(210));
    m_compilerOverridden->setObjectName(QStringLiteral("lblCompilerOverridden"));
    m_compilerOverridden->setGeometry(px(120), px(top + 1305), px(6345), px(210));
    const QString overridden = CompilerPathSetting::overriddenBy();
    // A long path loses its middle, not the sentence nor the program's name at its end; where
    // even the sentence does not fit (large fonts), the whole line loses its middle. The tip has
    // the path whole.
    const QString sentence = LocalizedTexts::text(LocalizedTexts::CompilerPathOverridden);
    m_compilerOverridden->ensurePolished(); // the font it is shown with, not the one before
    const QFontMetrics metrics = m_compilerOverridden->fontMetrics();
    const int width = m_compilerOverridden->width();
    // What the sentence leaves for the path, negative when the sentence alone is too wide. In a
    // label of 423 pixels, a sentence of 300 leaves 123.
    const int room = width - metrics.horizontalAdvance(sentence.arg(QString()));
    const QString path = metrics.elidedText(overridden, Qt::ElideMiddle, std::max(room, 0));
    // The path is shortened alone only if an ellipsis and the program's name fit in the room. With
    // a sentence of 410 pixels in 423, the 13 left are too few, and the whole line is shortened
    // instead.
    m_compilerOverridden->setText(
        room >= metrics.horizontalAdvance(QStringLiteral("\u2026vb6.exe"))
            ? sentence.arg(path)
            : metrics.elidedText(sentence.arg(overridden), Qt::ElideMiddle, width));
    m_compilerOverridden->setToolTip(overridden);
    // With no override the line is hidden, and its place stays blank because nothing below moves
    // up.
    m_compilerOverridden->setVisible(!overridden.isEmpty());

    m_timeLimitLabel->setObjectName(QStringLiteral("lblTimeLimit"));
    m_timeLimitLabel->setGeometry(px(120), px(top + 1665), px(4905), px(315));
    m_timeLimitLabel->setBuddy(m_timeLimit);
    m_timeLimit->setObjectName(QStringLiteral("timeLimit"));
    m_timeLimit->setGeometry(px(5145), px(top + 1620), px(1320), px(375));
    // QDoubleSpinBox rounds its range and value to the decimals in force, so these are settled
    // first; one decimal could not hold 1000.05.
    m_timeLimit->setDecimals(2);
    m_timeLimit->setRange(TimeLimitSetting::kMinimumSeconds, TimeLimitSetting::kMaximumSeconds);
    m_timeLimit->setSuffix(QStringLiteral(" s"));
    m_timeLimit->setValue(TimeLimitSetting(m_settings).seconds());

    m_compilerCountLabel->setObjectName(QStringLiteral("lblCompilerCount"));
    m_compilerCountLabel->setGeometry(px(120), px(top + 2130), px(4905), px(315));
    m_compilerCountLabel->setBuddy(m_compilerCount);
    m_compilerCount->setObjectName(QStringLiteral("compilerCount"));
    m_compilerCount->setGeometry(px(5145), px(top + 2085), px(1320), px(375));
    m_compilerCount->setRange(CompilerCountSetting::kMinimum, CompilerCountSetting::kMaximum);
    m_compilerCount->setValue(CompilerCountSetting(m_settings).count());

    connect(m_chooseCompiler, &QPushButton::clicked, this, &frmConfig::pickCompiler);
    connect(m_compilerPath, &QLineEdit::textChanged, this, &frmConfig::checkCompilerPath);
    // The stored path was set before the connection above, so its change did not run the check;
    // without this call the warning would show even for a good or empty path.
    checkCompilerPath();
}

// The history file, from `top` (twips), with a chooser that takes a new name too.
void frmConfig::layOutHistory(int top)
{
    const Twips::Scale px(*this);
    m_historyLabel->setObjectName(QStringLiteral("lblHistoryFile"));
    m_historyLabel->setGeometry(px(120), px(top), px(6345), px(210));
    m_historyLabel->setBuddy(m_historyPath);
    m_historyPath->setObjectName(QStringLiteral("historyPath"));
    m_historyPath->setGeometry(px(120), px(top + 255), px(5625), px(315));
    m_historyPath->setText(HistoryFileSetting(m_settings).path());
    m_chooseHistory->setObjectName(QStringLiteral("chooseHistory"));
    m_chooseHistory->setGeometry(px(5805), px(top + 255), px(660), px(315));
    m_chooseHistory->setEnabled(m_prompts != nullptr);
    connect(m_chooseHistory, &QPushButton::clicked, this, [this] {
        // The chooser is given the text now in the field, saved or not; an empty answer leaves the
        // field alone.
        const QString chosen = m_prompts->saveFile(
            LocalizedTexts::text(LocalizedTexts::HistoryFileFilter), m_historyPath->text());
        if (!chosen.isEmpty())
            m_historyPath->setText(QDir::toNativeSeparators(chosen));
    });
}

// Setting the text emits textChanged, so a chosen file is checked at once, just as a typed one is.
void frmConfig::pickCompiler()
{
    const QString chosen = m_prompts->openFile(
        LocalizedTexts::text(LocalizedTexts::CompilerFileFilter), m_compilerPath->text());
    if (!chosen.isEmpty())
        m_compilerPath->setText(QDir::toNativeSeparators(chosen));
}

// Only warns: OK stays enabled and a missing path can still be saved. Spaces are trimmed for the
// test alone, while save passes the text as typed.
void frmConfig::checkCompilerPath()
{
    // Empty is no mistake: the compiler is then looked for where VB6 installs itself.
    const QString path = m_compilerPath->text().trimmed();
    // A folder brings up the warning too, since isFile is false for it.
    m_compilerMissing->setVisible(!path.isEmpty() && !QFileInfo(path).isFile());
}

// The numbers come from spin boxes and so are already within their ranges; the two paths go as
// they stand in the fields. accept comes last, so whoever reads these settings after the dialog
// closes finds the new values.
void frmConfig::save()
{
    ExactCheckSetting(m_settings).set(m_exactCheck->isChecked());
    DialogGraceSetting(m_settings).set(m_dialogGrace->value());
    UnattendedSetting(m_settings).set(m_unattended->isChecked());
    CompilerPathSetting(m_settings).set(m_compilerPath->text());
    TimeLimitSetting(m_settings).set(m_timeLimit->value());
    CompilerCountSetting(m_settings).set(m_compilerCount->value());
    HistoryFileSetting(m_settings).set(m_historyPath->text());
    accept();
}
