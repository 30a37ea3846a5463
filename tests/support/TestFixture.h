#pragma once

#include "platform/FileTime.h"
#include "platform/OutputLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// A temporary folder in which a test lays out files with explicit modification times.
class TestFixture
{
public:
    TestFixture() { QStandardPaths::setTestModeEnabled(true); }

    QString root() const { return m_dir.path(); }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Writes the bytes as they are (the test chooses line ends and encoding) and returns the
    // full path. A time in seconds since the epoch is set when given.
    QString write(const QString& relative, const QByteArray& bytes, qint64 seconds = -1) const
    {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write fixture file %s", qPrintable(full));
        file.close();
        if (seconds >= 0)
            setTime(relative, seconds);
        return full;
    }

    void setTime(const QString& relative, qint64 seconds, qint64 extraNanoseconds = 0) const
    {
        const FileTime time =
            FileTimes::fromUnixNanoseconds(seconds * 1'000'000'000LL + extraNanoseconds);
        if (!FileTimes::setLastModified(path(relative), time))
            qFatal("cannot set the time of %s", qPrintable(relative));
    }

    QString mkdir(const QString& relative) const
    {
        QDir().mkpath(path(relative));
        return path(relative);
    }

    // The output log of this fixture, outside the project tree.
    OutputLog log() const { return OutputLog(m_logDir.filePath(QStringLiteral("saida.txt"))); }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_logDir;
};
