/*
 * Reads a project's compatibility settings from its key=value lines and, for binary compatibility,
 * compares the named file with what is on the disk. The values are taken first, then the name is
 * made absolute, then looked up, and the state is set last. The comparison of two paths also
 * serves the check before a build and the promotion after it.
 */
#include "analysis/CompatibilitySetting.h"

#include "analysis/clsPropVBP.h"
#include "platform/PathLookup.h"
#include "platform/WinPath.h"

#include <QFileInfo>

namespace {

QString valueOf(const QList<clsPropVBP>& properties, QLatin1StringView key)
{
    // The last line of a key wins, as for the compiled file's name.
    QString value;
    for (const clsPropVBP& line : properties) {
        if (line.Propriedade.compare(key, Qt::CaseInsensitive) == 0)
            value = line.Valor;
    }
    // Quotes go before the trimming, so spaces just inside them go too: "  a.dll " in quotes
    // becomes a.dll.
    value.remove(QLatin1Char('"'));
    return value.trimmed();
}

} // namespace

CompatibilitySetting CompatibilitySetting::of(const QList<clsPropVBP>& properties,
                                              const QString& projectPath,
                                              const QString& compiledFile)
{
    CompatibilitySetting setting;
    const QString type = valueOf(properties, QLatin1StringView("Type"));
    setting.activeX = type.compare(QLatin1String("OleDll"), Qt::CaseInsensitive) == 0 ||
                      type.compare(QLatin1String("OleExe"), Qt::CaseInsensitive) == 0 ||
                      type.compare(QLatin1String("Control"), Qt::CaseInsensitive) == 0;
    const QString mode = valueOf(properties, QLatin1StringView("CompatibleMode"));
    // Any other value, or no such line, means no compatibility.
    setting.mode = mode == QLatin1String("2")   ? Mode::Binary
                   : mode == QLatin1String("1") ? Mode::Project
                                                : Mode::None;
    const QString named = valueOf(properties, QLatin1StringView("CompatibleEXE32"));
    if (!named.isEmpty())
        setting.file = WinPath::absolute(named, QFileInfo(projectPath).absolutePath());
    // The state stays Ok here though nothing was looked up, so it tells something only when
    // binary() holds.
    if (!setting.binary())
        return setting;
    const QString found = setting.file.isEmpty() ? QString() : PathLookup::locate(setting.file);
    if (!found.isEmpty())
        setting.file = found;
    // A folder of that name counts as missing too.
    if (found.isEmpty() || !QFileInfo(found).isFile())
        setting.state = FileState::Missing;
    else if (sameFile(found, compiledFile))
        setting.state = FileState::SameAsOutput;
    return setting;
}

bool CompatibilitySetting::sameFile(const QString& a, const QString& b)
{
    // Two empty paths are not one file: neither names any.
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString foundA = PathLookup::locate(a);
    const QString foundB = PathLookup::locate(b);
    if (!foundA.isEmpty() && !foundB.isEmpty()) {
        // Both there: the file system says, links and a rooted name without a drive included.
        const Qt::CaseSensitivity letterCase =
#ifdef Q_OS_WIN
            Qt::CaseInsensitive;
#else
            Qt::CaseSensitive;
#endif
        return QFileInfo(foundA).canonicalFilePath().compare(QFileInfo(foundB).canonicalFilePath(),
                                                             letterCase) == 0;
    }
    // At least one of them is not on the disk, such as an output not built yet, so the paths
    // themselves are compared, using the located form where there is one.
    return WinPath::sameFileKey(foundA.isEmpty() ? a : foundA) ==
           WinPath::sameFileKey(foundB.isEmpty() ? b : foundB);
}
