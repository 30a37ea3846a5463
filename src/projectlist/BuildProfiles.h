#pragma once

#include "analysis/BuildOverrides.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A named set of build settings kept in a list file.
struct BuildProfile
{
    QString name;
    BuildOverrides overrides;
    // Why a stored setting of it cannot be used; empty when every one can.
    QString problem;
    // Its lines as the file held them: a profile that cannot be used is written back as it was
    // read, so that saving the list loses nothing of it.
    QStringList storedLines;
};

// The profiles of a list file: each in a section of its own, "[Profile:NAME]", after the list's
// two sections, which stay as they are; a reader that knows only those two passes them by.
//
//   [Profile:Release]
//   Define=RELEASE=1:TRACE=0
//   OutDir=C:\Builds\Release
//   Version=2.1.0
//   Set.CompilationType=0
namespace BuildProfiles {

inline const QString SectionPrefix = QStringLiteral("Profile:");

// The profiles the bytes of a list file hold, in their order.
QList<BuildProfile> fromListText(const QByteArray& bytes);
// The same read from the file; none when no file is there. Throws MareldoError when it cannot
// be read.
QList<BuildProfile> read(const QString& listFile);
// The sections for these profiles, lines ended by CRLF: what follows the list's own sections;
// nothing for no profile, so that such a list is written as it always was.
QByteArray sectionsText(const QList<BuildProfile>& profiles);

// The list file's bytes with its profile sections replaced by these, every other byte kept.
QByteArray withProfiles(const QByteArray& listBytes, const QList<BuildProfile>& profiles);
// Writes the profiles into the list file in one piece, its other lines as they are. Throws
// MareldoError when the file cannot be read or written.
void writeInto(const QString& listFile, const QList<BuildProfile>& profiles);

// A profile's output folder as a local path: a relative one is the list's folder's (the current
// folder's without a list), a Windows one is mapped as project paths are. Empty stays empty.
QString folderFrom(const QString& folder, const QString& listFile);

// Why a name cannot be a profile's among `others`; empty when it can.
QString nameProblem(const QString& name, const QList<BuildProfile>& others);
// The profile of that name, letter case aside; null when there is none.
const BuildProfile* find(const QList<BuildProfile>& profiles, const QString& name);

} // namespace BuildProfiles
