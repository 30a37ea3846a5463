#include "platform/UserSettings.h"

namespace UserSettings {

std::unique_ptr<QSettings> open()
{
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Mareldo"),
        QSettings::NativeFormat);
#else
    // Named after the program twice: an empty organisation would put the file under
    // "Unknown Organization".
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Mareldo"), QStringLiteral("Mareldo"));
#endif
}

} // namespace UserSettings
