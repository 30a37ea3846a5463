#include "platform/ContentHash.h"

#include "platform/WinPath.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {

// Fast on large files, and far beyond chance collisions between two versions of one file.
constexpr QCryptographicHash::Algorithm kAlgorithm = QCryptographicHash::Blake2b_160;

} // namespace

namespace ContentHash {

QByteArray ofBytes(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, kAlgorithm).toHex();
}

std::optional<QByteArray> ofFile(const QString& path)
{
    const QString local = WinPath::absolute(path);
    if (local.isEmpty() || !QFileInfo(local).isFile())
        return std::nullopt;
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(kAlgorithm);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return hash.result().toHex();
}

} // namespace ContentHash
