#include "ui/frmConfig.h"

#include "ui/DialogGraceSetting.h"
#include "ui/ExactCheckSetting.h"
#include "ui/LocalizedTexts.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

frmConfig::frmConfig(QSettings& settings, QWidget* parent)
    : QDialog(parent, Twips::kFixedDialog), m_settings(settings),
      m_lblIdioma(new QLabel(LocalizedTexts::text(LocalizedTexts::LanguageDetected), this)),
      m_combo(new QComboBox(this)),
      m_exactCheck(new QCheckBox(LocalizedTexts::text(LocalizedTexts::ExactCheckOption), this)),
      m_dialogGraceLabel(new QLabel(LocalizedTexts::text(LocalizedTexts::DialogGraceOption), this)),
      m_dialogGrace(new QSpinBox(this)), m_cmdOK(new QPushButton(QStringLiteral("&Ok"), this)),
      m_cmdCanc(new QPushButton(LocalizedTexts::text(LocalizedTexts::Cancel), this))
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(LocalizedTexts::text(LocalizedTexts::Configuration));
    const Twips::Scale px(*this);
    setFixedSize(px(6585), px(3780));

    m_lblIdioma->setObjectName(QStringLiteral("lblIdioma"));
    m_lblIdioma->setGeometry(px(120), px(120), px(4005), px(210));
    m_lblIdioma->adjustSize();
    m_combo->setObjectName(QStringLiteral("Combo1"));
    m_combo->setGeometry(px(90), px(390), px(2520), px(315));
    m_combo->addItems({QStringLiteral("Português - Brasil"), QStringLiteral("English"),
                       QStringLiteral("Spanish")});
    m_combo->setPlaceholderText(QStringLiteral("Selecione Idioma"));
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
    m_dialogGrace->setRange(0, DialogGraceSetting::kMaximumSeconds);
    m_dialogGrace->setSuffix(QStringLiteral(" s"));
    m_dialogGrace->setValue(DialogGraceSetting(m_settings).seconds());

    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(px(3930), px(3135), px(1230), px(540));
    m_cmdCanc->setObjectName(QStringLiteral("cmdCanc"));
    m_cmdCanc->setGeometry(px(5265), px(3135), px(1230), px(540));
    connect(m_cmdOK, &QPushButton::clicked, this, &frmConfig::save);
    connect(m_cmdCanc, &QPushButton::clicked, this, &QDialog::reject);
}

void frmConfig::save()
{
    ExactCheckSetting(m_settings).set(m_exactCheck->isChecked());
    DialogGraceSetting(m_settings).set(m_dialogGrace->value());
    accept();
}
