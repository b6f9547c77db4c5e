// Which chart channel each source's channel is, and the name it is shown by.
#include "SourceChannels.h"

#include <QTest>

using Kymoplot::TSourceChannels;

class TestSourceChannels : public QObject {
    Q_OBJECT

private slots:
    // Each step names a source's channel ("SOURCE:CHANNEL=NAME"), numbered
    // when it is new; then the chart channels' shown names, in order.
    void names_data()
    {
        QTest::addColumn<int>("sources");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("one source keeps its names") << 1 << QStringList{"0:0=temp", "0:1=temp"} << QStringList{"temp", "temp"};
        QTest::newRow("a name of its own") << 2 << QStringList{"0:0=temp", "1:0=hum"} << QStringList{"temp", "hum"};
        QTest::newRow("a name shared") << 2 << QStringList{"0:0=temp", "1:0=temp", "1:1=hum"}
                                       << QStringList{"temp@a", "temp@b", "hum"};
        QTest::newRow("numbered as they come") << 2 << QStringList{"1:3=x", "0:0=y", "1:0=z"} << QStringList{"x", "y", "z"};
        QTest::newRow("shared no more after a rename") << 2 << QStringList{"0:0=temp", "1:0=temp", "1:0=hum"}
                                                       << QStringList{"temp", "hum"};
        QTest::newRow("unnamed channels share nothing") << 3 << QStringList{"0:0=", "1:0=", "2:0=t"} << QStringList{"", "", "t"};
        QTest::newRow("three alike") << 3 << QStringList{"0:0=v", "1:0=v", "2:0=v"} << QStringList{"v@a", "v@b", "v@c"};
    }
    void names()
    {
        QFETCH(int, sources);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, shown);
        TSourceChannels channels(sources);
        const std::string names[] = {"a", "b", "c"};
        for (const QString &step : steps) {
            const int source = step.section(QLatin1Char(':'), 0, 0).toInt();
            const int channel = step.section(QLatin1Char(':'), 1).section(QLatin1Char('='), 0, 0).toInt();
            bool made = false;
            const int chart = channels.Of(source, channel, made);
            QVERIFY(chart >= 0);
            channels.Name(chart, step.section(QLatin1Char('='), 1).toStdString(), sources > 1 ? names[source] : std::string());
        }
        QStringList got;
        for (int chart = 0; chart < shown.size(); ++chart)
            got << QString::fromStdString(channels.Shown(chart));
        QCOMPARE(got, shown);
    }

    // What a name changes is told, the channel named first; a lane may
    // name a channel by its full name before anyone shares it.
    void changesAndFullNames()
    {
        TSourceChannels channels(2);
        bool made = false;
        QCOMPARE(channels.Of(0, 0, made), 0);
        QVERIFY(made);
        QCOMPARE(channels.Of(0, 0, made), 0);
        QVERIFY(!made);
        QCOMPARE(channels.Name(0, "temp", "ttyUSB0"), std::vector<int>{0});
        QCOMPARE(channels.FullName(0), std::string("temp@ttyUSB0"));
        QCOMPARE(channels.Of(1, 5, made), 1);
        QCOMPARE(channels.Name(1, "temp", "lab"), (std::vector<int>{1, 0}));
        QCOMPARE(channels.Name(1, "temp", "lab"), std::vector<int>{});
        QCOMPARE(TSourceChannels(1).FullName(0), std::string());
    }

    // 64 chart channels among all sources; one left out stays out.
    void runOut()
    {
        TSourceChannels channels(2);
        bool made = false;
        for (int channel = 0; channel < TSourceChannels::MaxChannels; ++channel)
            QCOMPARE(channels.Of(0, channel, made), channel);
        QCOMPARE(channels.Of(1, 0, made), TSourceChannels::Refused);
        QVERIFY(made);
        QCOMPARE(channels.Of(1, 0, made), TSourceChannels::Refused);
        QVERIFY(!made);
        QCOMPARE(channels.Of(0, 63, made), 63);
    }
};

QTEST_APPLESS_MAIN(TestSourceChannels)
#include "tst_sourcechannels.moc"
