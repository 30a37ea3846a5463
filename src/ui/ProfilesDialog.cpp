/*
 * Edits the profiles as drafts of plain text, so that a half-typed or unusable value can be held
 * until OK. One set of fields serves all the drafts, and m_shown says which draft they belong to:
 * keep() copies the fields into that draft, show() moves m_shown and fills them from another, so
 * keep() has to come first whenever the row changes. Rows of the name list and indexes of the
 * drafts must stay in step. OK turns each draft back into a profile and stops at the first that
 * fails.
 */
#include "ui/ProfilesDialog.h"

#include "ui/LocalizedTexts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// How the stored lines begin. The "=" belongs to the first three, so cutting off the key leaves
// the bare value; the last has none, and "Set.A=1" leaves "A=1" for the keys field.
const QString kDefineKey = QStringLiteral("Define=");
const QString kOutDirKey = QStringLiteral("OutDir=");
const QString kVersionKey = QStringLiteral("Version=");
const QString kSetKey = QStringLiteral("Set.");

QString localized(LocalizedTexts::TextId id)
{
    return LocalizedTexts::text(id);
}

} // namespace

ProfilesDialog::ProfilesDialog(const QList<BuildProfile>& profiles,
                               std::function<QString(const QString&)> chooseFolder, QWidget* parent)
    : QDialog(parent), m_chooseFolder(std::move(chooseFolder)), m_names(new QListWidget),
      m_name(new QLineEdit), m_defines(new QLineEdit), m_outDir(new QLineEdit),
      m_version(new QLineEdit), m_keys(new QPlainTextEdit), m_problem(new QLabel),
      m_delete(new QPushButton(localized(LocalizedTexts::DeleteProfile))), m_fields(new QWidget)
{
    setObjectName(QStringLiteral("profilesDialog"));
    setWindowTitle(localized(LocalizedTexts::ProfilesTitle));
    for (const BuildProfile& profile : profiles)
        m_drafts.append(draftOf(profile));
    layOut();
    for (const Draft& draft : std::as_const(m_drafts))
        m_names->addItem(draft.name);
    // When this runs, m_shown is still the row being left, so keep() saves the fields into the
    // right draft before show() overwrites them.
    connect(m_names, &QListWidget::currentRowChanged, this, [this](int row) {
        keep();
        show(row);
    });
    // textEdited is emitted for the user's typing but not for setText, so filling the field in
    // show() does not touch the list.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& name) {
        if (QListWidgetItem* item = m_names->item(m_shown))
            item->setText(name);
    });
    m_names->setCurrentRow(m_drafts.isEmpty() ? -1 : 0);
    // With no profiles the row stays -1 and no change is signalled; this call is then what
    // disables the fields and the delete button.
    show(m_names->currentRow());
}

void ProfilesDialog::layOut()
{
    auto* add = new QPushButton(localized(LocalizedTexts::NewProfile));
    connect(add, &QPushButton::clicked, this, &ProfilesDialog::addProfile);
    connect(m_delete, &QPushButton::clicked, this, &ProfilesDialog::deleteProfile);
    auto* left = new QVBoxLayout;
    left->addWidget(m_names);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(m_delete);
    left->addLayout(listButtons);

    auto* browse = new QPushButton(localized(LocalizedTexts::ProfileBrowse));
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString folder = m_chooseFolder(localized(LocalizedTexts::ProfileOutDirTitle));
        if (!folder.isEmpty())
            m_outDir->setText(folder);
    });
    auto* outDirRow = new QHBoxLayout;
    outDirRow->addWidget(m_outDir);
    outDirRow->addWidget(browse);
    m_defines->setPlaceholderText(localized(LocalizedTexts::ProfileDefinesHint));
    m_version->setPlaceholderText(localized(LocalizedTexts::ProfileVersionHint));
    m_outDir->setPlaceholderText(localized(LocalizedTexts::ProfileEmptyHint));
    m_keys->setPlaceholderText(QStringLiteral("CompilationType=0\nVersionCompanyName=..."));
    // Tab moves on to the next control instead of being typed into the settings.
    m_keys->setTabChangesFocus(true);
    auto* form = new QFormLayout(m_fields);
    form->addRow(localized(LocalizedTexts::ProfileName), m_name);
    form->addRow(localized(LocalizedTexts::ProfileDefines), m_defines);
    // A label of a row that is no single field takes its key from its buddy.
    auto* outDirLabel = new QLabel(localized(LocalizedTexts::ProfileOutDir));
    outDirLabel->setBuddy(m_outDir);
    form->addRow(outDirLabel, outDirRow);
    form->addRow(localized(LocalizedTexts::ProfileVersion), m_version);
    auto* keysLabel = new QLabel(localized(LocalizedTexts::ProfileKeys));
    keysLabel->setBuddy(m_keys);
    form->addRow(keysLabel);
    form->addRow(m_keys);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addWidget(m_fields, 2);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00020"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(localized(LocalizedTexts::Cancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &ProfilesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ProfilesDialog::reject);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(columns);
    whole->addWidget(m_problem);
    whole->addWidget(buttons);
    resize(640, 380);
}

ProfilesDialog::Draft ProfilesDialog::draftOf(const BuildProfile& profile)
{
    Draft draft{profile.name, {}, {}, {}, {}};
    // A usable profile is shown from its parsed settings, one setting to a line, the form in which
    // profileOf() reads them back.
    if (profile.problem.isEmpty()) {
        draft.defines = profile.overrides.defineArgument();
        draft.outDir = profile.overrides.outDir();
        draft.version = profile.overrides.versionText();
        draft.keys = profile.overrides.settingTexts().join(QLatin1Char('\n'));
        return draft;
    }
    // A profile that cannot be used is shown as the file holds it, for the user to mend.
    QStringList keys;
    for (const QString& line : profile.storedLines) {
        if (line.startsWith(kDefineKey, Qt::CaseInsensitive))
            draft.defines = line.mid(kDefineKey.size());
        else if (line.startsWith(kOutDirKey, Qt::CaseInsensitive))
            draft.outDir = line.mid(kOutDirKey.size());
        else if (line.startsWith(kVersionKey, Qt::CaseInsensitive))
            draft.version = line.mid(kVersionKey.size());
        else
            keys.append(line.startsWith(kSetKey, Qt::CaseInsensitive) ? line.mid(kSetKey.size())
                                                                      : line);
    }
    draft.keys = keys.join(QLatin1Char('\n'));
    return draft;
}

// The caller passes `why` empty; the profile returned is of use only if it is still empty
// afterwards. The setters used here answer with a text when they refuse a value, and that text is
// replaced by the localized rule for the field.
BuildProfile ProfilesDialog::profileOf(const Draft& draft, QString& why)
{
    BuildProfile profile{draft.name.trimmed(), {}, {}, {}};
    // Blank defines are not handed on: an empty field means the profile sets none.
    if (!draft.defines.trimmed().isEmpty() &&
        !profile.overrides.addDefines(draft.defines.trimmed()).isEmpty()) {
        why = localized(LocalizedTexts::ProfileDefinesRule);
        return profile;
    }
    profile.overrides.setOutDir(draft.outDir);
    if (!profile.overrides.setVersion(draft.version).isEmpty()) {
        why = localized(LocalizedTexts::ProfileVersionRule);
        return profile;
    }
    // Blank lines are skipped. A refused line does not end the loop, but the reason it leaves
    // stands.
    for (const QString& line : draft.keys.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty() && !profile.overrides.addSetting(line.trimmed()).isEmpty())
            why = localized(LocalizedTexts::ProfileKeysRule);
    }
    // Settings that pass one by one may still conflict with each other, so this is asked once all
    // are in.
    if (why.isEmpty() && !profile.overrides.conflict().isEmpty())
        why = localized(LocalizedTexts::ProfileKeysRule);
    return profile;
}

// Any row outside the drafts, such as -1, empties the fields and disables them. Whatever the
// fields held before is lost unless keep() ran first.
void ProfilesDialog::show(int row)
{
    m_shown = row;
    const bool any = row >= 0 && row < m_drafts.size();
    m_fields->setEnabled(any);
    m_delete->setEnabled(any);
    const Draft draft = any ? m_drafts[row] : Draft{};
    m_name->setText(draft.name);
    m_defines->setText(draft.defines);
    m_outDir->setText(draft.outDir);
    m_version->setText(draft.version);
    m_keys->setPlainText(draft.keys);
}

void ProfilesDialog::keep()
{
    // Nothing is shown at the start or just after a deletion, so the fields belong to no draft.
    if (m_shown < 0 || m_shown >= m_drafts.size())
        return;
    m_drafts[m_shown] = {m_name->text(), m_defines->text(), m_outDir->text(), m_version->text(),
                         m_keys->toPlainText()};
}

void ProfilesDialog::addProfile()
{
    // The name being typed has to be in its draft before the new name is compared with the drafts
    // below.
    keep();
    // A name no other profile has yet.
    QString name;
    // Starts one past the count: with two profiles 3 is tried first, and 4 if a profile already
    // has that name, letter case aside.
    for (int n = static_cast<int>(m_drafts.size()) + 1;; ++n) {
        name = localized(LocalizedTexts::ProfileDefaultName).arg(n);
        const bool taken = std::any_of(m_drafts.cbegin(), m_drafts.cend(), [&name](const Draft& d) {
            return d.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!taken)
            break;
    }
    // The draft goes in before its row is made current, because the row change calls show(), which
    // reads the draft at that index.
    m_drafts.append({name, {}, {}, {}, {}});
    m_names->addItem(name);
    m_names->setCurrentRow(static_cast<int>(m_drafts.size()) - 1);
    m_name->setFocus();
    m_name->selectAll();
}

void ProfilesDialog::deleteProfile()
{
    const int row = m_shown;
    if (row < 0 || row >= m_drafts.size())
        return;
    // Taking the item can change the current row and so call keep(). With the old index still set,
    // that would write the deleted profile's fields over the draft that moved up into its place.
    m_shown = -1; // what the fields hold goes with it
    m_drafts.removeAt(row);
    delete m_names->takeItem(row);
    // The row signalled while the item was being taken may still count the removed one, so the
    // fields are filled again from the final row; -1, when none is left, empties them.
    show(m_names->currentRow());
}

// Nothing reaches m_result until every draft has passed, so a failed OK or a cancel leaves it as
// it was.
void ProfilesDialog::accept()
{
    // The fields on screen may hold edits that no row change has saved yet.
    keep();
    QList<BuildProfile> taken;
    for (int i = 0; i < m_drafts.size(); ++i) {
        QString why;
        BuildProfile profile = profileOf(m_drafts[i], why);
        // The name is checked against the profiles taken so far, those before it in the list.
        if (why.isEmpty() && !BuildProfiles::nameProblem(profile.name, taken).isEmpty())
            why = localized(LocalizedTexts::ProfileNameRule);
        if (!why.isEmpty()) {
            m_problem->setText(
                localized(LocalizedTexts::ProfileProblem).arg(m_drafts[i].name.trimmed(), why));
            // Brings the failing profile into the fields, so that the message and what the user
            // sees are about the same one.
            m_names->setCurrentRow(i);
            return;
        }
        taken.append(profile);
    }
    m_result = taken;
    QDialog::accept();
}
