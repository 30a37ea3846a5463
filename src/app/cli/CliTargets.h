#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What the command line is asked to analyse: list files (".vbc") and project files.
struct CliTarget
{
    QString path;
    bool isList = false;
    int count = 0; // projects of a list; a list whose count is missing or below 1 has none
};

namespace CliTargets {

// Checks every target before anything runs. Throws MareldoError with a description naming the
// target when one cannot be read or its count is not a number.
QList<CliTarget> load(const QStringList& paths);

// Every project path of the targets in order, a list's read from the file at its turn as
// opening the list reads them ("ERRO" for a missing key).
void forEachProject(const QList<CliTarget>& targets,
                    const std::function<void(const QString&)>& visit);

} // namespace CliTargets
