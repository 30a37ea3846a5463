#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// A project group file (".vbg"): "VBGROUP 5.0", then "StartupProject=" and "Project=" lines
// naming projects relative to the group's folder.
namespace ProjectGroupFile {

// Whether the path names a group file by its extension, in any letter case.
bool isGroup(const QString& path);

// The full paths of the group's projects, in the group's order, each once (the start-up project
// where its line stands). `text` is the group file's lines.
QStringList projects(const QString& groupPath, QStringView text);

// Reads the group file. Throws MareldoError, with a description naming the file, when it cannot
// be read or is no group.
QStringList read(const QString& groupPath);

} // namespace ProjectGroupFile
