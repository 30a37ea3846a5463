#pragma once

#include <QList>
#include <QString>

// One error of a compiler's report.
struct BuildError
{
    enum class Kind { Compile, CodeGenerator, Load, Other };

    Kind kind = Kind::Other;
    QString file;          // as the report names it; empty when it names none
    int codeViewLine = -1; // as the report counts: lines of the code view, from 0
    int fileLine = -1;     // the same line in the file, from 1; -1 when it cannot be found
    QString message;

    // What a person acts on: "file:line: message" (the file's line when known, else the code
    // view's line, marked as such), or the message alone.
    QString text() const;
};

namespace BuildErrors {

// The errors of one build's part of the report, in English and the known other languages.
QList<BuildError> parse(const QString& report);

// The line of the file (from 1) that the code view shows as line `codeViewLine` (from 0): the
// view leaves out the VERSION line, the header and designer block (Object lines, Begin ... End)
// and every Attribute line. -1 when the file has no such line.
int fileLineOf(const QStringList& fileLines, int codeViewLine);

// Whether a line of the report tells of a failure: an error it can read, or a build that failed.
bool isFailureLine(const QString& line);

// The text for the row after a failed build: the first error's, else the report's first line
// that is not empty.
QString firstErrorText(const QString& report);

} // namespace BuildErrors
