#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A JUnit XML report of a build run, for CI servers: one test case per project built.
struct JUnitCase
{
    QString name; // the project file's name, or its path when there is no file
    QString path;
    QString result;  // "ok", "erro" or "" (undecided)
    QString message; // why it failed, when it did
    QString report;  // its part of the compiler's report
    double seconds = 0;
    QString failureKind;  // the kind of its first error, when it names one
    QStringList warnings; // what it built with, as a person reads each
};

namespace JUnitReport {

QByteArray toXml(const QList<JUnitCase>& cases);
// Throws MareldoError when the file cannot be written.
void write(const QString& path, const QList<JUnitCase>& cases);

} // namespace JUnitReport
