/*
 * Shows each prompt as a modal Qt dialog over m_parent and turns Qt's result into the answer types
 * of Prompts, so that callers see no Qt button codes. The message boxes share one title and one
 * mapping of icons. The plain result window goes through the batch one with empty details. The
 * About and Configuration windows are tied back to this object, the first for opening mail
 * addresses, the second for its own prompts.
 */
#include "ui/QtPrompts.h"

#include "ui/frmAbout.h"
#include "ui/frmConfig.h"
#include "ui/frmLegenda.h"
#include "ui/frmResultado.h"

#include <QDesktopServices>
#include <QUrl>

#include <QFileDialog>
#include <QMessageBox>

namespace {

const QString kTitle = QStringLiteral("Mareldo");

// None leaves the switch and ends at NoIcon, as would a value outside the enumeration; Error
// becomes Qt's Critical.
QMessageBox::Icon boxIcon(Prompts::Icon icon)
{
    switch (icon) {
    case Prompts::Icon::Information:
        return QMessageBox::Information;
    case Prompts::Icon::Warning:
        return QMessageBox::Warning;
    case Prompts::Icon::Error:
        return QMessageBox::Critical;
    case Prompts::Icon::Question:
        return QMessageBox::Question;
    case Prompts::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void QtPrompts::message(const QString& text, Icon icon)
{
    QMessageBox box(boxIcon(icon), kTitle, text, QMessageBox::Ok, m_parent);
    box.exec();
}

Prompts::Answer QtPrompts::askYesNo(const QString& text, Icon icon)
{
    QMessageBox box(boxIcon(icon), kTitle, text, QMessageBox::Yes | QMessageBox::No, m_parent);
    // Whatever is not an explicit Yes counts as No, so a caller never goes ahead on a box that was
    // merely closed.
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Prompts::SaveChoice QtPrompts::askToSave(const QString& text)
{
    QMessageBox box(QMessageBox::Question, kTitle, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_parent);
    box.setDefaultButton(QMessageBox::Save);
    // Escape and the title bar's close button report Cancel, which the default branch below turns
    // into SaveChoice::Cancel: changes are discarded only on an explicit Discard.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}

QString QtPrompts::openFile(const QString& filter, const QString& fileName)
{
    // The empty string is the caption, which leaves Qt's own; the name goes in as the starting
    // path, so its file part is preselected.
    return QFileDialog::getOpenFileName(m_parent, QString(), fileName, filter);
}

QStringList QtPrompts::openFiles(const QString& filter, const QString& fileName)
{
    return QFileDialog::getOpenFileNames(m_parent, QString(), fileName, filter);
}

QString QtPrompts::saveFile(const QString& filter, const QString& fileName)
{
    // The name comes back as typed: the list's command adds what it lacks.
    QFileDialog dialog(m_parent, QString(), fileName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString());
    // value(0) gives an empty string for an empty selection, where indexing would be out of range.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString QtPrompts::chooseFolder(const QString& title)
{
    return QFileDialog::getExistingDirectory(m_parent, title);
}

void QtPrompts::showResult(const QString& logPath, const QString& summary)
{
    showBatchResult(logPath, summary, {});
}

void QtPrompts::showBatchResult(const QString& logPath, const QString& summary,
                                const ResultDetails& details)
{
    frmResultado::afterBatch(logPath, summary, details, m_parent)->exec();
}

void QtPrompts::showAbout(const QString& contact)
{
    frmAbout window(contact, m_parent);
    // The window is the connection's context, so the link ends with it at the close of this call.
    QObject::connect(&window, &frmAbout::mailRequested, &window,
                     [this](const QString& address) { openAddress(address); });
    window.exec();
}

void QtPrompts::showLegend()
{
    frmLegenda window(m_parent);
    window.exec();
}

void QtPrompts::showConfig()
{
    // The window gets this object too, so that what it asks can go through the same prompts.
    frmConfig window(m_settings, this, m_parent);
    window.exec();
}

void QtPrompts::openAddress(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address)); // nothing registered: nothing happens
}
