#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file in one piece: the old file is replaced only by a complete new one, keeps
// its permissions, and stays as it was when anything fails.
namespace WholeFile {

enum class Fallback {
    None,
    // A folder that refuses new files does not stop a write to a file that may be written; the
    // file is then written in place.
    DirectWrite
};

// Throws MareldoError with `source` and the system's description when the file cannot be
// written completely (a full disk among the causes).
void replace(const QString& path, const QByteArray& bytes, const QString& source,
             Fallback fallback = Fallback::None);

// The same for a report: the description of a failure starts with the path, as a message that
// names the file needs it.
void replaceReport(const QString& path, const QByteArray& bytes, const QString& source);

} // namespace WholeFile
