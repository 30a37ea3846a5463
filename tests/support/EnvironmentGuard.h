/*
 * The constructor captures the variable's state, and the destructor restores it however often it
 * was changed in between.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// Sets an environment variable for one test and puts back what was there before.
class EnvironmentGuard
{
public:
    explicit EnvironmentGuard(const char* name)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
    }
    ~EnvironmentGuard()
    {
        // An empty variable and an absent one both read as an empty array; the flag tells them
        // apart.
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

    void set(const QString& value) const { qputenv(m_name, QFile::encodeName(value)); }
    void unset() const { qunsetenv(m_name); }

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_old;
};
