#pragma once

#include "TestFixture.h"

#include <QString>
#include <QStringList>

// The time the command line's fixtures are laid out around, in seconds since the epoch.
constexpr qint64 T = 1'700'000'000;

// Two projects: Ok up to date, Stale with a newer source.
inline void writeProjects(const TestFixture& fx)
{
    fx.write("Ok/Ok.vbp", "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"Ok.exe\"\r\n", T);
    fx.write("Ok/m.bas", "x", T);
    fx.write("Ok/Ok.exe", "MZ", T + 10);
    fx.write("Stale/Stale.vbp", "Type=Exe\r\nClass=C; c.cls\r\nExeName32=\"Stale.dll\"\r\n", T);
    fx.write("Stale/c.cls", "x", T + 20);
    fx.write("Stale/Stale.dll", "MZ", T + 10);
}

// A stale project at NAME/NAME.vbp building NAME.dll, with the reference lines given.
inline QString writeLinked(const TestFixture& fx, const QString& name,
                           const QStringList& references = {})
{
    fx.write(name + "/m.bas", "x", T + 20);
    fx.write(name + "/" + name + ".dll", "MZ", T + 10);
    QStringList lines{"Type=OleDll", "Module=M; m.bas", "ExeName32=\"" + name + ".dll\""};
    lines += references;
    return fx.write(name + "/" + name + ".vbp", lines.join("\r\n").toUtf8() + "\r\n", T);
}
