#pragma once

#include <QDir>
#include <QString>

// Makes a folder the process's current one for a test's scope, and puts the old one back.
class CurrentFolder
{
public:
    explicit CurrentFolder(const QString& folder) : m_old(QDir::currentPath())
    {
        QDir().mkpath(folder);
        QDir::setCurrent(folder);
    }
    ~CurrentFolder() { QDir::setCurrent(m_old); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString m_old;
};
