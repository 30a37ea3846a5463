#pragma once

#include "EnvironmentGuard.h"
#include "TestFixture.h"

#include <QByteArray>
#include <QFile>

// A Wine prefix laid out in a test's folder, "wine", with the C: drive and a system.reg that
// registers type libraries, as the compiler under Wine finds them.
namespace WineRegistry {

// A library's win32 key in Wine's registry text, "\" doubled.
inline QByteArray registered(const QByteArray& libid, const QByteArray& version,
                             const QByteArray& file)
{
    QByteArray key = "Software\\Classes\\TypeLib\\" + libid + '\\' + version + "\\0\\win32";
    QByteArray value = file;
    key.replace("\\", "\\\\");
    value.replace("\\", "\\\\");
    return '[' + key + "] 1700000000\n@=\"" + value + "\"\n\n";
}

// The prefix, WINEPREFIX naming it through `prefix`, with `keys` (made by registered()) in its
// system.reg and the folder drive_c/libs.
inline void layOut(const TestFixture& fx, const EnvironmentGuard& prefix, const QByteArray& keys)
{
    prefix.set(fx.path(QStringLiteral("wine")));
    fx.mkdir(QStringLiteral("wine/dosdevices"));
    fx.mkdir(QStringLiteral("wine/drive_c/libs"));
    if (!QFile::link(QStringLiteral("../drive_c"), fx.path(QStringLiteral("wine/dosdevices/c:"))))
        qFatal("cannot make the drive link");
    fx.write(QStringLiteral("wine/system.reg"), "WINE REGISTRY Version 2\n\n" + keys);
}

} // namespace WineRegistry
