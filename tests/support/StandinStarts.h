#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// What the stand-in's record of its starts (STANDIN_STARTS) holds: each start's arguments, after
// the description of how it was started; nothing when the file is not there.
inline QList<QStringList> standinStarts(const QString& record)
{
    QFile file(record);
    QList<QStringList> found;
    if (!file.open(QIODevice::ReadOnly))
        return found;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            found.append(QString::fromUtf8(line).split(QLatin1Char('\t')).mid(2));
    }
    return found;
}
