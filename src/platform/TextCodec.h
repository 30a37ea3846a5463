#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// How the program's text files are read and written. Files from Windows are 8-bit text in the
// ANSI code page, files edited on Linux are often UTF-8: each line is taken as UTF-8 when it is
// valid UTF-8 and as Windows-1252 otherwise (a byte order mark opening a UTF-8 line is dropped,
// as files saved with one begin with it). Writing uses Windows-1252 when every character fits,
// so that the files stay readable to the Windows tools, and UTF-8 otherwise, so nothing is lost.
// On a Windows whose ANSI code page is another, that code page takes Windows-1252's place.
namespace TextCodec {

// The code page of 8-bit text that is not UTF-8: the system's on Windows, else 1252.
int ansiCodePage();

// Splits at CR, CRLF or a lone LF; the line ends are not part of the lines. A final line end
// does not start another (empty) line, so "a\r\n" is one line.
QList<QByteArray> splitLines(const QByteArray& bytes);
// The same lines as views into `bytes`, which must outlive them.
QList<QByteArrayView> splitLineViews(QByteArrayView bytes);

QString decodeLine(QByteArrayView line);
// Every line of `bytes` decoded as decodeLine() does, in one text with "\n" between them: one
// allocation for a whole file, where most lines are plain ASCII.
QString decodeLines(QByteArrayView bytes);
QByteArray encodeLine(const QString& text);

bool fitsWindows1252(const QString& text);
bool isAscii(QByteArrayView bytes);

} // namespace TextCodec
