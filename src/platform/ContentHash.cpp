#include "platform/ContentHash.h"

#include "platform/WinPath.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace ContentHash {

QByteArray ofBytes(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

std::optional<QByteArray> ofFile(const QString& path)
{
    const QString local = WinPath::absolute(path);
    if (local.isEmpty() || !QFileInfo(local).isFile())
        return std::nullopt;
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return hash.result().toHex();
}

} // namespace ContentHash
