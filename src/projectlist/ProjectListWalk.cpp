/*
 * Bounds a list's stored count by the size of its file, then reads and classifies the projects one
 * by one from position 1, handing each row to the caller's callbacks before the next path is read.
 */
#include "projectlist/ProjectListWalk.h"

#include "analysis/ProjectStatus.h"
#include "platform/OutputLog.h"
#include "projectlist/ProjectListFile.h"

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

void walk(const clsINIParser& ini, const QString& file, int count, const OutputLog& log,
          NameFailureReporter* reporter, const Passos& passos, ExactCheck* exact)
{
    for (int i = 1; i <= count; ++i) {
        const QString path = ProjectListFile::readProjectPath(ini, i, file);
        if (passos.starting)
            passos.starting(path);
        // Called without a check, so a caller must set classified; starting and stop may be left
        // empty.
        passos.classified(i, ProjectStatus::classify(path, log, reporter, exact));
        if (passos.stop && passos.stop())
            return;
    }
}

} // namespace ProjectListWalk
