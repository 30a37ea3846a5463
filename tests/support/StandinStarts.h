#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// What the stand-in's record of its starts (STANDIN_STARTS) holds: each start's arguments, after
// the description of how it was started ("show=", "pid=", on Windows "errormode="); nothing when
// the file is not there.
inline QList<QStringList> standinStarts(const QString& record)
{
    QFile file(record);
    QList<QStringList> found;
    if (!file.open(QIODevice::ReadOnly))
        return found;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
        while (!fields.isEmpty() && (fields[0].startsWith(QLatin1String("show=")) ||
                                     fields[0].startsWith(QLatin1String("pid=")) ||
                                     fields[0].startsWith(QLatin1String("errormode="))))
            fields.removeFirst();
        found.append(fields);
    }
    return found;
}
