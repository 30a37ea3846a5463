#pragma once

#include <QStringList>

// What the result window shows of the output log: no empty lines, and a line equal to the one
// just before it shown once.
namespace ResultLog {

QStringList visibleLines(const QStringList& linhas);

// The log's text as shown, every line ended by CRLF. Throws MareldoError when the log cannot be
// read (a missing log among them).
QString logText(const QString& logPath);

} // namespace ResultLog
