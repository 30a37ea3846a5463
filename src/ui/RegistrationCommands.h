#pragma once

#include "builder/ComRegistration.h"

#include <QPointer>

class MainWindowContext;
struct ProjectRow;
struct frmMareldoUi;

// Register and Unregister in the list's context menu: the current row's compiled file, when its
// project is an ActiveX one, registered or unregistered as a build does it. One at a time, as a
// long command; the window stays alive meanwhile.
class RegistrationCommands
{
public:
    RegistrationCommands(MainWindowContext& window, const frmMareldoUi& ui);

    void registerCurrent() { run(ComRegistration::Action::Register); }
    void unregisterCurrent() { run(ComRegistration::Action::Unregister); }
    // Ends a registration still running (the window is closing).
    void cancel();

    // Whether the menu offers them for this row: its project is an OleDll, OleExe or Control.
    static bool offeredFor(const ProjectRow& row);

private:
    void run(ComRegistration::Action action);

    MainWindowContext& m_window;
    const frmMareldoUi& m_ui;
    QPointer<ComRegistration> m_running;
};
