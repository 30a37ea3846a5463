#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What a file holds, in a few bytes: two files with the same hash hold the same bytes.
namespace ContentHash {

// The hash of the bytes, as hex text.
QByteArray ofBytes(QByteArrayView bytes);
// The hash of a regular file's bytes, read in pieces; nothing when it cannot be read.
std::optional<QByteArray> ofFile(const QString& path);

} // namespace ContentHash
