#pragma once

#include "platform/FileTime.h"

#include <QString>

// One classified project, as the analysis makes it, the list holds it and the command line
// prints it.
struct ProjectRow
{
    QString text;      // the project file's name as stored on disk; empty when there is none
    QString statusKey; // the key of the status image; empty after a build left undecided
    QString tag;       // the project path exactly as it was given: what saving and building use
    bool checked = false;
    QString tipo;    // the compiled file's extension in capitals
    QString caminho; // the same path as tag, shown
    QString erro;
    // The project file is there but could not be read as a project (not a file, unreadable, too
    // large, or no project at all): erro tells why.
    bool readFailed = false;
    // Where the project's compiled file goes, as the analysis found it; empty when unknown.
    QString compilado;
    // When the compiled file was written; zero when there is none or the project was not read.
    FileTime compiledTime;

    // A row for `path` as given, without looking at the disk.
    static ProjectRow forPath(const QString& path, const QString& statusKey, bool checked = false,
                              const QString& extension = {}, const QString& erro = {})
    {
        return {{},   statusKey, path,  checked, extension.toUpper(),
                path, erro,      false, {},      FileTime::zero()};
    }
};
