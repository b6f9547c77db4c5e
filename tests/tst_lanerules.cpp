// Which lane takes a channel: --lane's names, positions and topic patterns,
// and the routes that give each lane's chart its channels in slots.
#include "LaneRoutes.h"
#include "LaneRule.h"

#include <QTest>

using Kymoplot::LaneOf;
using Kymoplot::TLaneRoutes;
using Kymoplot::TLaneRule;
using TRoute = TLaneRoutes::TRoute;

class TestLaneRules : public QObject {
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("names");
        QTest::newRow("name") << "temp" << "temp" << 4 << true;
        QTest::newRow("other name") << "temp" << "temp2" << 0 << false;
        QTest::newRow("position from 1") << "3" << "millis" << 2 << true;
        QTest::newRow("other position") << "3" << "millis" << 3 << false;
        QTest::newRow("digits as a name") << "7" << "7" << 0 << true;
        QTest::newRow("position 0 is none") << "0" << "x" << 0 << false;
        QTest::newRow("huge position") << "99999999999" << "x" << 0 << false;
        QTest::newRow("hash takes below") << "power/#" << "power/a/b" << 0 << true;
        QTest::newRow("hash takes the level itself") << "power/#" << "power" << 0 << true;
        QTest::newRow("hash not a prefix of a word") << "power/#" << "powerful/a" << 0 << false;
        QTest::newRow("hash alone takes all") << "#" << "a/b" << 0 << true;
        QTest::newRow("plus one level") << "sensors/+/temp" << "sensors/lab/temp" << 0 << true;
        QTest::newRow("plus not two levels") << "sensors/+/temp" << "sensors/lab/a/temp" << 0 << false;
        QTest::newRow("plus not none") << "sensors/+/temp" << "sensors/temp" << 0 << false;
        QTest::newRow("plus last level") << "imu/+" << "imu/ax" << 0 << true;
        QTest::newRow("plus not deeper") << "imu/+" << "imu/ay/0" << 0 << false;
        QTest::newRow("pattern on an unnamed channel") << "+" << "" << 0 << true;
    }
    void names()
    {
        QFETCH(QString, member);
        QFETCH(QString, name);
        QFETCH(int, channel);
        QTEST(TLaneRule::Names(member.toStdString(), name.toStdString(), channel), "names");
    }

    // The first lane that names a channel takes it; the last takes the rest.
    void laneOf()
    {
        std::vector<TLaneRule> lanes(3);
        lanes[0].Members = {"temp", "hum"};
        lanes[1].Members = {"current", "temp"};
        lanes[2].Members = {"2"};
        QCOMPARE(LaneOf(lanes, "temp", 0), 0);
        QCOMPARE(LaneOf(lanes, "current", 5), 1);
        QCOMPARE(LaneOf(lanes, "anything", 1), 2);  // by its position
        QCOMPARE(LaneOf(lanes, "other", 9), 2);     // none names it
        QCOMPARE(LaneOf({}, "other", 9), 0);
    }

    // Slots are dense, a freed one is taken first, and removing a lane
    // moves the routes of those below it up.
    void routes()
    {
        TLaneRoutes routes(2);
        QCOMPARE(routes.Place(0, 0), (TRoute{0, 0}));
        QCOMPARE(routes.Place(1, 0), (TRoute{0, 1}));
        QCOMPARE(routes.Place(2, 1), (TRoute{1, 0}));
        QCOMPARE(routes.Place(1, 0), (TRoute{0, 1}));  // already there
        QCOMPARE(routes.Place(0, 1), (TRoute{1, 1}));
        QCOMPARE(routes.Channel(0, 0), -1);  // freed
        QCOMPARE(routes.Slots(0), 2);
        QCOMPARE(routes.Channels(0), std::vector<int>{1});
        QCOMPARE(routes.Place(5, 0), (TRoute{0, 0}));  // takes the freed slot
        QCOMPARE(routes.Channels(1), (std::vector<int>{2, 0}));
        QCOMPARE(routes.Route(3), TRoute{});
        QCOMPARE(routes.Place(-1, 0), TRoute{});
        QCOMPARE(routes.Place(3, 2), TRoute{});  // no such lane

        QVERIFY(!routes.RemoveLane(0));  // not empty
        const int added = routes.AddLane();
        QCOMPARE(added, 2);
        QCOMPARE(routes.Place(2, 2), (TRoute{2, 0}));
        QCOMPARE(routes.Place(0, 2), (TRoute{2, 1}));
        QVERIFY(routes.RemoveLane(1));  // left empty
        QCOMPARE(routes.Lanes(), 2);
        QCOMPARE(routes.Route(0), (TRoute{1, 1}));
        QCOMPARE(routes.Channel(1, 0), 2);
        QCOMPARE(routes.Route(1), (TRoute{0, 1}));
        QVERIFY(!routes.RemoveLane(5));
        TLaneRoutes one;
        QVERIFY(!one.RemoveLane(0));  // the only lane stays
    }
};

QTEST_APPLESS_MAIN(TestLaneRules)
#include "tst_lanerules.moc"
