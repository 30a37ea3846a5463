#pragma once

#include "EnvironmentGuard.h"
#include "TestFixture.h"

#include <QFile>
#include <QList>
#include <QStringList>

// tests/support/fake-regsvr32.sh as MARELDO_REGSVR32 for one test (FAKE_REGSVR32 names it), its
// call record in the fixture and the exit code it gives.
class FakeRegsvr32
{
public:
    explicit FakeRegsvr32(const TestFixture& fx, int code = 0)
    {
        m_program.set(FAKE_REGSVR32);
        m_calls.set(fx.path("calls.txt"));
        m_code.set(QString::number(code));
        m_record = fx.path("calls.txt");
    }
    void sleep(const QString& seconds) const { m_sleep.set(seconds); }
    // Each call's arguments, in the order of the calls.
    QList<QStringList> calls() const
    {
        QFile file(m_record);
        QList<QStringList> calls;
        if (!file.open(QIODevice::ReadOnly))
            return calls;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                calls.append(QString::fromUtf8(line).split('\t').mid(1));
        }
        return calls;
    }

private:
    EnvironmentGuard m_program{"MARELDO_REGSVR32"};
    EnvironmentGuard m_calls{"FAKE_REGSVR32_CALLS"};
    EnvironmentGuard m_code{"FAKE_REGSVR32_CODE"};
    EnvironmentGuard m_sleep{"FAKE_REGSVR32_SLEEP"};
    QString m_record;
};
