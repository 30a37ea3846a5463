#include <QtTest>

class Tst_analysis : public QObject
{
    Q_OBJECT
};

QTEST_GUILESS_MAIN(Tst_analysis)
#include "tst_analysis.moc"
