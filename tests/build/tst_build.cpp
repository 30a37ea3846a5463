#include "MareldoError.h"
#include "ResultLog.h"
#include "TestFixture.h"

#include <QtTest>

class Tst_build : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void visibleLines_data();
    void visibleLines();
    void logText();
    void missingLogPassesOut();
};

void Tst_build::visibleLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("repeats and empty lines")
        << QStringList{"A", "A", "", "A", "B", "B"} << QStringList{"A", "A", "B"};
    QTest::newRow("only empty lines") << QStringList{"", "", ""} << QStringList{};
    QTest::newRow("exact comparison")
        << QStringList{"a", "A", "A ", "A "} << QStringList{"a", "A", "A "};
    QTest::newRow("nothing") << QStringList{} << QStringList{};
}

void Tst_build::visibleLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, shown);
    QCOMPARE(ResultLog::fl_LinhasVisiveis(lines), shown);
}

void Tst_build::logText()
{
    // Lines end at CR, CRLF or LF; every line shown ends with CRLF, the last one too.
    TestFixture fx;
    const QString log =
        fx.write("saida.txt", "Build of 'A' succeeded.\r\n\r\nErro\rErro\nS\xE3o\r\n");
    QCOMPARE(ResultLog::fl_TextoDoLog(log), QString("Build of 'A' succeeded.\r\nErro\r\nSão\r\n"));
}

void Tst_build::missingLogPassesOut()
{
    TestFixture fx;
    QVERIFY_THROWS_EXCEPTION(MareldoError, ResultLog::fl_TextoDoLog(fx.path("saida.txt")));
}

QTEST_GUILESS_MAIN(Tst_build)
#include "tst_build.moc"
