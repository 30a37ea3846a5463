#pragma once

#include <QByteArray>
#include <QLatin1Char>
#include <QString>
#include <QStringList>

// The text of a project list, for fixtures: the count it stores, then the lines of [Projetos]
// as given, so that a test can leave keys out or store more or fewer than the count says.
inline QByteArray listText(int count, const QStringList& keys)
{
    QByteArray text =
        "[DadosProjetos]\r\nCount=" + QByteArray::number(count) + "\r\n[Projetos]\r\n";
    for (const QString& key : keys)
        text += key.toUtf8() + "\r\n";
    return text;
}

// A list that stores the paths in order under prj01, prj02 ..., with the count given.
inline QByteArray listFile(int count, const QStringList& paths)
{
    QStringList keys;
    for (qsizetype i = 0; i < paths.size(); ++i)
        keys.append(QStringLiteral("prj%1=%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(paths[i]));
    return listText(count, keys);
}
