#pragma once

#include <QSettings>

#include <memory>

// The per-user settings store of the program. On Windows the registry key under which a VB
// program keeps its per-user settings, HKEY_CURRENT_USER\Software\VB and VBA Program
// Settings\Mareldo, one subkey per section, so that what an earlier install saved is found.
// Elsewhere ~/.config/Mareldo/Mareldo.conf.
namespace UserSettings {

std::unique_ptr<QSettings> open();

} // namespace UserSettings
