#pragma once

#include <QString>
#include <QStringList>

// Whole-file reads and line appends for the program's text files, in the encoding of TextCodec.
// Failures are thrown as MareldoError with the system's description.
namespace TextFile {

// Project and list files are a few kilobytes; anything larger is not one, and reading it whole
// would only exhaust memory (a link to an endless device among them).
constexpr qint64 kMaxReadBytes = 64LL * 1024 * 1024;

QString notAFileText();
QString tooLargeText();

// Only a regular file is read: a pipe or a device would block or never end. Throws MareldoError
// with notAFileText() for anything else, and tooLargeText() for a file over kMaxReadBytes.
QByteArray readAll(const QString& path, const QString& source);
// The lines of a regular file; of a file over kMaxReadBytes, those of its first kMaxReadBytes
// (a runaway compiler's report is shown, not refused).
QStringList readLines(const QString& path, const QString& source);

// Opens the file for appending (creating it), writes the text and CRLF, and closes it again.
void appendLine(const QString& path, const QString& text, const QString& source);
// The same for lines already encoded and ended.
void appendBytes(const QString& path, const QByteArray& bytes, const QString& source);
// A line as appendLine() writes it: encoded and ended by CRLF.
QByteArray encodedLine(const QString& text);

} // namespace TextFile
