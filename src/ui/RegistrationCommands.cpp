/*
 * Runs one registration or unregistration for the current row, from the checks through the status
 * text to the message box on failure. While it runs, the window's long-command flag keeps a second
 * one out, and m_running lets cancel() reach the work in progress.
 */
#include "ui/RegistrationCommands.h"

#include "analysis/ProjectRow.h"
#include "platform/PathLookup.h"
#include "projectlist/ProjectListModel.h"
#include "ui/frmMareldoUi.h"
#include "ui/LocalizedTexts.h"
#include "ui/MainWindowContext.h"
#include "ui/Prompts.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QTreeView>

RegistrationCommands::RegistrationCommands(MainWindowContext& window, const frmMareldoUi& ui)
    : m_window(window), m_ui(ui)
{
}

bool RegistrationCommands::offeredFor(const ProjectRow& row)
{
    return ComRegistration::isActiveXType(ComRegistration::projectType(row.path));
}

void RegistrationCommands::cancel()
{
    // Null unless run() is in the middle of a registration, so a call at any other time does
    // nothing.
    if (m_running)
        m_running->cancel();
}

void RegistrationCommands::run(ComRegistration::Action action)
{
    using namespace LocalizedTexts;
    if (m_window.longCommandRunning())
        return;
    const QModelIndex current = m_ui.lstProjetos->selectionModel()->currentIndex();
    // The index is checked first, because without a current row there is no row number to look up.
    if (!current.isValid() || !offeredFor(m_window.rows().row(current.row())))
        return;
    // Read only before the registration starts; afterwards the code uses the copies in file and
    // shown, so a list that changes meanwhile does no harm.
    const ProjectRow& row = m_window.rows().row(current.row());
    const QString file = PathLookup::locate(row.compiledFile);
    if (row.compiledFile.isEmpty() || file.isEmpty()) {
        m_window.prompts().message(text(CompiledFileMissing).arg(row.compiledFile),
                                   Prompts::Icon::Error);
        return;
    }
    const bool registering = action == ComRegistration::Action::Register;
    const QString shown = QDir::toNativeSeparators(file);
    m_window.setLongCommandRunning(true);
    m_window.setStatusText(text(registering ? Registering : Unregistering).arg(shown));
    // Clears the flag on every way out from here, the early return for a closing window included;
    // left set, it would block the next command.
    const auto done = qScopeGuard([this] { m_window.setLongCommandRunning(false); });
    ComRegistration registration;
    m_running = &registration;
    const QString failure = registration.run(file, action);
    m_running = nullptr;
    // A closing window gets neither a status text nor a box, whatever the result was.
    if (m_window.closing())
        return;
    if (failure.isEmpty()) {
        m_window.setStatusText(text(registering ? Registered : Unregistered).arg(shown));
        return;
    }
    // Takes away the "in progress" text before the box opens, so that it does not stand behind the
    // failure.
    m_window.setStatusText(QString());
    m_window.prompts().message(text(registering ? RegistrationFailed : UnregistrationFailed)
                                   .arg(shown, registration.lastReason()),
                               Prompts::Icon::Error);
}
