#pragma once

#include <QList>
#include <QString>

struct ProjectRecord;

// A project's first error and its warnings in the forms CI servers and IDEs read off a build's
// output: GitHub's workflow commands and the canonical error lines of MSBuild.
namespace Annotations {

// One error or warning to annotate, where it points as a path relative to the working folder.
struct Finding
{
    QString project; // what the project is called: its file's name, else its path
    QString path;    // the file it points into, else the project file; '/' separated
    int line = -1;   // from 1; -1 when it names no line
    QString kind;
    QString message;
    bool warning = false;
};

// The first error of a project that failed, then its warnings.
QList<Finding> findings(const ProjectRecord& project);

// `path` relative to the working folder, '/' separated; a path that names no file on this
// machine is kept as it is.
QString relativePath(const QString& path);

// "::error file=P,line=N,title=T::M", "::warning ..." for warnings; a line each, escaped as the
// workflow commands want (%, CR and LF everywhere, ':' and ',' in the properties too).
QString github(const QList<Finding>& findings);
// "P(N): error VBkind: M", without "(N)" when it names no line; a line each.
QString msbuild(const QList<Finding>& findings);

QString githubData(const QString& text);
QString githubProperty(const QString& text);

} // namespace Annotations
