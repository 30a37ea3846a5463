#pragma once

#include "TestFixture.h"

#include <QString>

// A list in lists/ naming its projects relative to its own folder, as seen from here/:
// Beside is only beside the list (up to date there), Both is in both folders (to be rebuilt in
// here/, up to date beside the list), Gone is in neither. Returns the list's path.
inline QString writeListBesideItsProjects(const TestFixture& fx)
{
    constexpr qint64 T = 1'700'000'000;
    const auto project = [&fx](const QString& folder, const QString& name, qint64 sourceTime) {
        fx.write(folder + "/" + name + "/m.bas", "x", sourceTime);
        fx.write(folder + "/" + name + "/" + name + ".exe", "MZ", T + 10);
        fx.write(folder + "/" + name + "/" + name + ".vbp",
                 "Type=Exe\r\nModule=M; m.bas\r\nExeName32=\"" + name.toUtf8() + ".exe\"\r\n", T);
    };
    project("lists", "Beside", T);
    project("lists", "Both", T);
    project("here", "Both", T + 20);
    return fx.write("lists/demo.vbc", "[DadosProjetos]\r\nCount=3\r\n[Projetos]\r\n"
                                      "prj01=Beside\\Beside.vbp\r\nprj02=Both\\Both.vbp\r\n"
                                      "prj03=Gone\\Gone.vbp\r\n");
}
