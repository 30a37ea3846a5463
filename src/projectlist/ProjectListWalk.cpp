#include "projectlist/ProjectListWalk.h"

#include "analysis/ProjectStatus.h"
#include "platform/LookupScope.h"
#include "platform/OutputLog.h"
#include "platform/OutputLogBatch.h"
#include "platform/PathLookup.h"
#include "platform/WinPath.h"
#include "projectlist/clsINIParser.h"
#include "projectlist/ProjectListFile.h"

#include <QFileInfo>
#include <QStringList>

#include <utility>

namespace ProjectListWalk {

Contagem countOf(int stored, qint64 fileBytes)
{
    return {stored, ProjectListFile::possibleCount(stored, fileBytes)};
}

void warnOfCount(const QString& file, const Contagem& contagem, const OutputLog& log)
{
    if (contagem.walked < contagem.stored)
        log.append(ProjectListFile::countWarning(file, contagem.stored, contagem.walked));
}

QString foundBesideText(const QString& path)
{
    return QStringLiteral("Found beside the list: %1").arg(path);
}

QString besideTheList(const QString& path, const QString& listFile, const OutputLog& log)
{
    if (path.isEmpty() || path == ProjectListFile::ProjetoAusente || listFile.isEmpty() ||
        WinPath::hasDriveLetter(path) || WinPath::startsWithSeparator(path) ||
        PathLookup::fileExists(path))
        return path;
    QString beside = WinPath::absolute(path, QFileInfo(listFile).absolutePath());
    if (beside.isEmpty() || !PathLookup::fileExists(beside))
        return path; // told as not found, from the current folder, as before
    log.append(foundBesideText(beside));
    return beside;
}

void walk(const clsINIParser& ini, const QString& file, int count, const OutputLog& log,
          NameFailureReporter* reporter, const Passos& passos, ExactCheck* exact)
{
    // One walk is one look at the disk: the list, each folder and each file are looked at once,
    // and the current folder asked for once; the next walk (a refresh) looks again.
    const LookupScope scope;
    OutputLogBatch lines(log);
    // Every path first, in one reading of the list, then the parser lets go of it: the look-up
    // of a list of 50,000 projects holds 11 MB, which would otherwise stay beside the rows made
    // from it.
    QStringList paths = ProjectListFile::readProjectPaths(ini, count, file, passos.pathRead);
    ini.forget();
    for (int i = 1; i <= count; ++i) {
        const QString listed = std::exchange(paths[i - 1], QString());
        const QString path = besideTheList(listed, file.isEmpty() ? ini.ArquivoINI : file, log);
        if (passos.starting)
            passos.starting(path);
        ProjectRow row = ProjectStatus::classify(path, log, reporter, exact);
        if (path != listed)
            row.listedPath = listed;
        passos.classified(i, row);
        if (passos.stop && passos.stop())
            break;
    }
    lines.finish();
}

} // namespace ProjectListWalk
