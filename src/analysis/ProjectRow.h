#pragma once

#include "analysis/CompatibilitySetting.h"
#include "analysis/ProjectReferences.h"
#include "analysis/StaleReason.h"
#include "platform/FileTime.h"

#include <QString>

#include <memory>

struct ExactInputs;

// One classified project, as the analysis makes it, the list holds it and the command line
// prints it.
struct ProjectRow
{
    QString name{};      // the project file's name as stored on disk; empty when there is none
    QString statusKey{}; // the key of the status image; empty after a build left undecided
    // The project path exactly as it was given: what the list shows, saves and builds (the
    // row's "Tag").
    QString path{};
    // The path as the list file holds it, when the row's project was found elsewhere (beside the
    // list, from another working folder); empty when it is `path`. A save writes it back as it
    // was.
    QString listedPath{};
    // The path a save writes for the row.
    const QString& asListed() const { return listedPath.isEmpty() ? path : listedPath; }
    bool checked = false;
    // The project file is there but could not be read as a project (not a file, unreadable, too
    // large, or no project at all): error tells why. Beside the check mark, as a list holds
    // every row's.
    bool readFailed = false;
    QString type{}; // the compiled file's extension in capitals
    QString error{};
    // Where the project's compiled file goes, as the analysis found it; empty when unknown.
    QString compiledFile{};
    // When the compiled file was written; zero when there is none or the project was not read.
    FileTime compiledTime = FileTime::zero();
    // What the project is built against, as the same reading found it: the order of a run
    // comes from the rows, without reading the projects again.
    ProjectReferences references{};
    // How it keeps binary compatibility, as the same reading found it.
    CompatibilitySetting compatibility{};
    // Why the analysis decided as it did: what makes the project stale, or what was newest.
    QList<StaleReason> reasons{};
    // With the exact check: every input the decision was made on, which a successful build
    // records.
    std::shared_ptr<const ExactInputs> exactInputs{};

    // A row for `path` as given, without looking at the disk.
    static ProjectRow forPath(const QString& path, const QString& statusKey, bool checked = false,
                              const QString& extension = {}, const QString& error = {})
    {
        return {.statusKey = statusKey,
                .path = path,
                .checked = checked,
                .type = extension.toUpper(),
                .error = error};
    }
};
