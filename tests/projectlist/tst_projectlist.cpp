#include <QtTest>

class Tst_projectlist : public QObject
{
    Q_OBJECT
};

QTEST_GUILESS_MAIN(Tst_projectlist)
#include "tst_projectlist.moc"
