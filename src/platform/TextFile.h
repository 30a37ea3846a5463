#pragma once

#include <QString>
#include <QStringList>

// Whole-file reads and line appends for the program's text files, in the encoding of TextCodec.
// Failures are thrown as MareldoError with the system's description.
namespace TextFile {

QByteArray readAll(const QString& path, const QString& source);
QStringList readLines(const QString& path, const QString& source);

// Opens the file for appending (creating it), writes the text and CRLF, and closes it again.
void appendLine(const QString& path, const QString& text, const QString& source);

} // namespace TextFile
