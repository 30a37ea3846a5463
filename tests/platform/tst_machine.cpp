#include "PeFile.h"
#include "platform/PeVersion.h"
#include "platform/WinePrefixRegistry.h"
#include "TestFixture.h"

#include <QtTest>

class Tst_machine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void fileVersions_data();
    void fileVersions();
    void prefixArchitecture_data();
    void prefixArchitecture();
    void registeredServers();
};

void Tst_machine::fileVersions_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("program");
    QTest::addColumn<QString>("version"); // empty: none
    const QByteArray vb6 = PeFile::withVersion(6, 0, 97, 82);
    QTest::newRow("VB6's") << vb6 << true << "6.0.97.82";
    QTest::newRow("every part") << PeFile::withVersion(65535, 1, 2, 3) << true << "65535.1.2.3";
    QTest::newRow("no resources") << PeFile::withoutVersion() << true << QString();
    QTest::newRow("cut short") << vb6.left(0x260) << true << QString();
    QTest::newRow("a text") << QByteArray("MZ stand-in build for Windows\r\n") << false
                            << QString();
    QTest::newRow("empty") << QByteArray() << false << QString();
    QByteArray badSignature = vb6;
    badSignature[0x200 + 0x58 + 40] = 0;
    QTest::newRow("no fixed part") << badSignature << true << QString();
    QByteArray farHeader = vb6;
    farHeader[0x3C] = char(0xF0);
    farHeader[0x3F] = char(0x7F);
    QTest::newRow("header past the end") << farHeader << false << QString();
}

void Tst_machine::fileVersions()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, program);
    QFETCH(QString, version);
    QCOMPARE(PeVersion::isProgramFile(bytes), program);
    QCOMPARE(PeVersion::fromBytes(bytes).value_or(QString()), version);
    TestFixture fx;
    QCOMPARE(PeVersion::fileVersion(fx.write("VB6.EXE", bytes)).value_or(QString()), version);
}

void Tst_machine::prefixArchitecture_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("architecture"); // empty: none
    const QByteArray head = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n";
    QTest::newRow("win32") << head + "#arch=win32\n\n[Software] 1\n"
                           << "win32";
    QTest::newRow("win64, CRLF") << head + "#arch=win64\r\n"
                                 << "win64";
    QTest::newRow("none") << head + "[Software] 1\n" << QString();
    // Only the file's head says it: a value that looks like it is no architecture.
    QTest::newRow("in a key") << head + "[Software] 1\n#arch=win32\n" << QString();
}

void Tst_machine::prefixArchitecture()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, architecture);
    TestFixture fx;
    QCOMPARE(WinePrefixRegistry::architecture(fx.write("system.reg", text)).value_or(QString()),
             architecture);
    QVERIFY(!WinePrefixRegistry::architecture(fx.path("nothing.reg")));
}

void Tst_machine::registeredServers()
{
    TestFixture fx;
    const QString reg = fx.write(
        "system.reg",
        "WINE REGISTRY Version 2\n#arch=win64\n\n"
        "[Software\\\\Classes\\\\CLSID\\\\{AAAA}\\\\InprocServer32] 1700000000\n"
        "#time=1d\n@=\"C:\\\\Fontes\\\\Grade.ocx\"\n\"ThreadingModel\"=\"Apartment\"\n\n"
        "[Software\\\\Classes\\\\CLSID\\\\{BBBB}] 1700000000\n@=\"not a server\"\n\n"
        "[Software\\\\Classes\\\\Wow6432Node\\\\CLSID\\\\{CCCC}\\\\InprocServer32] 1\n"
        "@=str(2):\"%SystemRoot%\\\\system32\\\\Rel\\xf3gio.ocx\"\n\n"
        "[Software\\\\Classes\\\\CLSID\\\\{DDDD}\\\\InprocServer32\\\\Deeper] 1\n@=\"x.ocx\"\n");
    const QList<WinePrefixRegistry::Server> servers = WinePrefixRegistry::inprocServers(reg);
    QCOMPARE(servers.size(), 2);
    QCOMPARE(servers[0].clsid, QString("{AAAA}"));
    QCOMPARE(servers[0].file, QString("C:\\Fontes\\Grade.ocx"));
    QCOMPARE(servers[1].clsid, QString("{CCCC}"));
    QCOMPARE(servers[1].file, QString::fromUtf8("%SystemRoot%\\system32\\Relógio.ocx"));
}

QTEST_GUILESS_MAIN(Tst_machine)
#include "tst_machine.moc"
