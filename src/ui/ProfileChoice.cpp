/*
 * Holds the open list's profiles and fills the toolbar's box from them, the entry for no profile
 * in front. The box's index is the only record of the choice: chosenName() turns it into a name,
 * chosenOverrides() looks the profile up by that name, and a refill has to carry the name over.
 * Until addTo() has made the box, nothing can be chosen and the name is empty.
 */
#include "ui/ProfileChoice.h"

#include "platform/MareldoError.h"
#include "platform/PathLookup.h"
#include "ui/LocalizedTexts.h"
#include "ui/ProfilesDialog.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QToolBar>

ProfileChoice::ProfileChoice(QWidget* window) : QObject(window), m_window(window) {}

std::optional<QList<BuildProfile>> ProfileChoice::showDialog()
{
    // The window may close while the dialog is open: the dialog goes with it, and is looked at
    // only while it is there.
    QPointer<ProfilesDialog> dialog = new ProfilesDialog(m_profiles, m_chooseFolder, m_window);
    const bool taken = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return std::nullopt;
    // Copied before the delete, since profiles() returns a reference into the dialog.
    const QList<BuildProfile> edited = dialog->profiles();
    delete dialog;
    return taken ? std::optional(edited) : std::nullopt;
}

void ProfileChoice::addTo(QToolBar* toolbar)
{
    toolbar->addSeparator();
    m_box = new QComboBox(toolbar);
    m_box->setObjectName(QStringLiteral("profileBox"));
    m_box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_box->setMinimumContentsLength(12);
    toolbar->addWidget(m_box)->setObjectName(QStringLiteral("profileBox"));
    // activated comes from the user's choice alone, so filling the box or calling choose() does
    // not emit chosen().
    connect(m_box, &QComboBox::activated, this, &ProfileChoice::chosen);
    m_edit = toolbar->addAction(QString(), this, &ProfileChoice::editProfiles);
    m_edit->setObjectName(QStringLiteral("editProfiles"));
    fillBox({});
}

void ProfileChoice::applyTexts()
{
    if (!m_box)
        return;
    m_box->setToolTip(LocalizedTexts::text(LocalizedTexts::ProfileBoxTip));
    // Only the text of entry 0 changes; the entries are not refilled, so the choice stays.
    m_box->setItemText(0, LocalizedTexts::text(LocalizedTexts::NoProfile));
    m_edit->setText(LocalizedTexts::text(LocalizedTexts::EditProfiles));
    m_edit->setToolTip(LocalizedTexts::text(LocalizedTexts::ProfilesTitle));
}

void ProfileChoice::fillBox(const QString& chosen)
{
    if (!m_box)
        return;
    m_box->clear();
    m_box->addItem(LocalizedTexts::text(LocalizedTexts::NoProfile));
    for (const BuildProfile& profile : std::as_const(m_profiles))
        m_box->addItem(profile.name);
    choose(chosen);
}

void ProfileChoice::setProfiles(const QList<BuildProfile>& profiles)
{
    // Read before the profiles are replaced, because the box's index still counts in the old ones.
    const QString chosen = chosenName();
    m_profiles = profiles;
    fillBox(chosen);
}

QString ProfileChoice::chosenName() const
{
    // Entry 0 is no profile and -1 an empty box; entry 3 is the profile at index 2.
    if (!m_box || m_box->currentIndex() <= 0)
        return {};
    return m_profiles.value(m_box->currentIndex() - 1).name;
}

void ProfileChoice::choose(const QString& name)
{
    if (!m_box)
        return;
    int index = 0;
    for (int i = 0; i < m_profiles.size(); ++i) {
        if (!name.isEmpty() && m_profiles[i].name.compare(name, Qt::CaseInsensitive) == 0)
            index = i + 1;
    }
    m_box->setCurrentIndex(index);
}

BuildOverrides ProfileChoice::chosenOverrides() const
{
    const BuildProfile* profile = BuildProfiles::find(m_profiles, chosenName());
    if (!profile)
        return {};
    // A copy, so the folder worked out below stays out of the kept profile, which is written back
    // as the user gave it.
    BuildOverrides overrides = profile->overrides;
    // A relative folder is the list's, as a relative project of it is.
    const QString list = m_listFile ? m_listFile() : QString();
    if (!list.isEmpty())
        overrides.setOutDir(BuildProfiles::folderFrom(overrides.outDir(), list));
    return overrides;
}

void ProfileChoice::editProfiles()
{
    const std::optional<QList<BuildProfile>> edited =
        m_editor ? m_editor(m_window, m_profiles) : showDialog();
    if (!edited)
        return;
    setProfiles(*edited);
    // The chosen profile may say something else now: what it makes is analysed again.
    if (!chosenName().isEmpty())
        Q_EMIT chosen();
    const QString list = m_listFile ? m_listFile() : QString();
    if (list.isEmpty() || PathLookup::locate(list).isEmpty())
        return; // written with the list's first save
    try {
        // The edited profiles are in use by now; when the write fails they stay so, and the
        // failure is only reported.
        BuildProfiles::writeInto(list, m_profiles);
    } catch (const MareldoError& error) {
        if (m_report)
            m_report(LocalizedTexts::text(LocalizedTexts::ProfilesNotWritten)
                         .arg(list, error.description()));
    }
}
