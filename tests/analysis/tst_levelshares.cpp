#include "analysis/LevelShares.h"

#include <QtTest>

#include <algorithm>

namespace {

// Timings written in a line, one for each project of the level: a number of seconds, or "-" for
// a project with none. The projects are at positions 10, 11, 12 ... so that a share of
// positions is told from a share of indexes.
struct Level
{
    QList<int> projects;
    QList<std::optional<double>> seconds;
};

Level levelOf(const QString& timings)
{
    Level level;
    for (const QString& item : timings.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        level.projects.append(10 + static_cast<int>(level.projects.size()));
        level.seconds.append(item == QLatin1String("-") ? std::nullopt
                                                        : std::optional<double>(item.toDouble()));
    }
    return level;
}

// The shares as "10 12 | 11", each in list order.
QString written(const QList<LevelShares::Share>& shares)
{
    QStringList parts;
    for (const LevelShares::Share& share : shares) {
        QStringList positions;
        for (const int position : share.projects)
            positions.append(QString::number(position));
        parts.append(positions.join(QLatin1Char(' ')));
    }
    return parts.join(QStringLiteral(" | "));
}

} // namespace

class Tst_levelshares : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deal_data();
    void deal();
};

void Tst_levelshares::deal_data()
{
    QTest::addColumn<QString>("timings");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no timings: round-robin in list order")
        << "- - - - -" << 3 << "10 13 | 11 14 | 12";
    // 8 and 7 open the two shares, 6 joins the lighter (7), 3 and 2 the then lighter (8); at
    // 13 against 13 the share with fewer projects takes the last.
    QTest::newRow("all timed: longest first") << "1 8 2 7 3 6" << 2 << "11 12 14 | 10 13 15";
    QTest::newRow("all timed, equal times in list order") << "5 5 5 5" << 3 << "10 13 | 11 | 12";
    QTest::newRow("all timed, one long project alone")
        << "1 1 1 30 1 1" << 2 << "13 | 10 11 12 14 15";
    QTest::newRow("zero seconds count as timings") << "0 0 0" << 2 << "10 12 | 11";
    // The untimed ones as without timings (10, 12); 9 to the share with fewer projects on the
    // tie at nothing, then the short ones to the other.
    QTest::newRow("some timed") << "- 9 - 1 1 1" << 2 << "10 11 | 12 13 14 15";
    QTest::newRow("more shares than projects: none idle while one holds two")
        << "4 -" << 4 << "11 | 10 |  | ";
    QTest::newRow("one share holds all") << "3 - 2" << 1 << "10 11 12";
    QTest::newRow("an empty level") << "" << 2 << " | ";
}

void Tst_levelshares::deal()
{
    QFETCH(QString, timings);
    QFETCH(int, count);
    QFETCH(QString, expected);
    const Level level = levelOf(timings);
    const QList<LevelShares::Share> shares =
        LevelShares::deal(level.projects, level.seconds, count);
    QCOMPARE(written(shares), expected);

    // Every project in exactly one share; each share's time and untimed count its own.
    QList<int> all;
    double longest = 0;
    double least = 1e300;
    double most = 0;
    for (const LevelShares::Share& share : shares) {
        all += share.projects;
        double seconds = 0;
        int untimed = 0;
        for (const int position : share.projects) {
            const std::optional<double> time = level.seconds[position - 10];
            seconds += time.value_or(0);
            untimed += time ? 0 : 1;
            longest = std::max(longest, time.value_or(0));
        }
        QCOMPARE(share.seconds, seconds);
        QCOMPARE(share.untimed, untimed);
        least = std::min(least, seconds);
        most = std::max(most, seconds);
    }
    std::sort(all.begin(), all.end());
    QCOMPARE(all, level.projects);
    // The shares' times are within the longest project of one another.
    QVERIFY2(most - least <= longest, qPrintable(written(shares)));
}

QTEST_GUILESS_MAIN(Tst_levelshares)
#include "tst_levelshares.moc"
