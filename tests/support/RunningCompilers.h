#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// The compilers still running on projects under `folder`, found by their command lines: "/make"
// and a path under the folder. Only where /proc lists processes; elsewhere none are found.
inline int runningCompilers(const QString& folder)
{
    int count = 0;
    const QByteArray under = folder.toUtf8();
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (pid.toInt() <= 0 || !cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray arguments = cmdline.readAll();
        if (arguments.contains("/make") && arguments.contains(under))
            ++count;
    }
    return count;
}

// Whether the process still runs: gone, or a zombie no one has reaped yet, counts as ended. Only
// where /proc lists processes.
inline bool isRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    return fields.mid(fields.lastIndexOf(')') + 2, 1) != "Z";
}
