#include "platform/FileHolders.h"
#include "TestFixture.h"

#include <QtTest>

#include <memory>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

// Holds the file as another program would, so that a build could not write it: on Windows an
// open handle, elsewhere an flock on a descriptor of its own.
std::shared_ptr<void> holdExclusively(const QString& path)
{
#ifdef Q_OS_WIN
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        qFatal("cannot open %s", qPrintable(path));
    return file;
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
        qFatal("cannot lock %s", qPrintable(path));
    return std::shared_ptr<void>(nullptr, [fd](void*) { ::close(fd); });
#endif
}

} // namespace

class Tst_fileholders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void holders_data();
    void holders();
    void releasedFileIsFree();
};

void Tst_fileholders::holders_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("there");
    QTest::newRow("held") << true << true;
    QTest::newRow("free") << false << true;
    QTest::newRow("not there") << false << false;
}

void Tst_fileholders::holders()
{
    QFETCH(bool, held);
    QFETCH(bool, there);
    TestFixture fx;
    const QString file = there ? fx.write("out.dll", "MZ") : fx.path("out.dll");
    const std::shared_ptr<void> holding = held ? holdExclusively(file) : nullptr;
    const std::optional<FileHolders::Holder> holder = FileHolders().holderOf(file);
    QCOMPARE(holder.has_value(), held);
    if (holder) {
        QVERIFY(holder->certain);
        QVERIFY(!holder->who.isEmpty());
    }
}

void Tst_fileholders::releasedFileIsFree()
{
    TestFixture fx;
    const QString file = fx.write("out.dll", "MZ");
    const FileHolders holders;
    {
        const std::shared_ptr<void> holding = holdExclusively(file);
        QVERIFY(holders.holderOf(file));
    }
    QVERIFY(!holders.holderOf(file));
    // Asking took nothing from the file: it can be written.
    QFile written(file);
    QVERIFY(written.open(QIODevice::WriteOnly));
}

QTEST_GUILESS_MAIN(Tst_fileholders)
#include "tst_fileholders.moc"
