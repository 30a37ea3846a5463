#include "platform/OutputLog.h"
#include "platform/OutputLogLock.h"
#include "TestFixture.h"

#include <QLockFile>
#include <QSysInfo>
#include <QtTest>

// The output log's lock beside the log: a lock left behind by a run that ended is taken over and
// said to be, a live holder keeps the log, and a lock that can be neither is an error, never a
// wait without end.
class Tst_outputloglock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leftLock_data();
    void leftLock();
};

namespace {

constexpr qint64 T = 1'700'000'000;
// Above any process number Linux or Windows gives.
constexpr qint64 kNoSuchProcess = 2'000'000'000;

QByteArray lockNaming(qint64 pid, const QString& host)
{
    return QByteArray::number(pid) + "\nmareldo-cli\n" + host.toUtf8() + '\n';
}

} // namespace

void Tst_outputloglock::leftLock_data()
{
    QTest::addColumn<QByteArray>("content"); // the lock file as found
    QTest::addColumn<bool>("asFolder");      // the lock's name is a folder with a file in it
    QTest::addColumn<bool>("heldHere");      // this live process holds the lock
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("saying"); // in takenOver() or problem()

    const auto held = int(OutputLogLock::Result::Held);
    const QString host = QSysInfo::machineHostName();
    QTest::newRow("empty") << QByteArray() << false << false << held << "it is empty";
    QTest::newRow("garbage") << QByteArray("\x01\xfe garbage\n") << false << false << held
                             << "it names no process";
    QTest::newRow("a process that does not exist")
        << lockNaming(kNoSuchProcess, host) << false << false << held
        << QString("process %1, which made it, no longer runs").arg(kNoSuchProcess);
    QTest::newRow("this live process")
        << QByteArray() << false << true << int(OutputLogLock::Result::Busy) << QString();
    // Whether a process of another machine sharing the folder runs cannot be known from here.
    QTest::newRow("a process of another machine")
        << lockNaming(kNoSuchProcess, host + "-elsewhere") << false << false
        << int(OutputLogLock::Result::Busy) << QString();
    QTest::newRow("cannot be removed")
        << QByteArray() << true << false << int(OutputLogLock::Result::CannotTakeOver)
        << "was left behind (it cannot be read";
}

void Tst_outputloglock::leftLock()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, asFolder);
    QFETCH(bool, heldHere);
    QFETCH(int, expected);
    QFETCH(QString, saying);
    TestFixture fx;
    const OutputLog log(fx.path("saida.txt"));
    const QString lockPath = fx.path("saida.txt.lock");
    QLockFile holder(lockPath);
    if (heldHere) {
        QVERIFY(holder.tryLock(0));
    } else if (asFolder) {
        fx.write("saida.txt.lock/inside", "x");
        fx.setTime("saida.txt.lock", T);
    } else {
        // Made long ago: not a lock still being written.
        fx.write("saida.txt.lock", content, T);
    }

    OutputLogLock lock(log);
    QCOMPARE(int(lock.tryLock()), expected);
    QCOMPARE(lock.lockPath(), lockPath);
    switch (OutputLogLock::Result(expected)) {
    case OutputLogLock::Result::Held:
        QVERIFY2(lock.takenOver().contains(lockPath) && lock.takenOver().contains(saying),
                 qPrintable(lock.takenOver()));
        // Now this process's own lock, which a second comer finds alive.
        QCOMPARE(int(OutputLogLock(log).tryLock()), int(OutputLogLock::Result::Busy));
        break;
    case OutputLogLock::Result::Busy:
        QCOMPARE(lock.takenOver(), QString());
        QVERIFY(QFileInfo::exists(lockPath));
        if (!heldHere) {
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content); // left as it was
        }
        break;
    default:
        QVERIFY2(lock.problem().contains(lockPath) && lock.problem().contains(saying),
                 qPrintable(lock.problem()));
        QCOMPARE(lock.takenOver(), QString());
        // Waiting would never end: lock() says the same at once.
        QCOMPARE(int(lock.lock()), expected);
    }
}

QTEST_MAIN(Tst_outputloglock)
#include "tst_outputloglock.moc"
