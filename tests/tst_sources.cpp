// Several sources read into one intake: each keeps its own lines, names two
// sources share are told apart, the record keeps each value's source and
// plays back the same, and sources on their own threads lose nothing.
#include "Intake.h"
#include "RecordReader.h"
#include "Recorder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <thread>

using namespace Kymoplot;

namespace {

const auto Start = TIntake::TClock::now();

// What a feed holds, as "channel=value" in order, and the captions it gave.
struct TDrained {
    QStringList Values;
    QMap<int, QString> Captions;
};

TDrained Drain(Kymoline::TKymolineFeed &feed)
{
    TDrained drained;
    feed.Drain([&](int channel, double value) { drained.Values << QStringLiteral("%1=%2").arg(channel).arg(value); },
               [&](int channel, const QString &caption) { drained.Captions[channel] = caption; });
    return drained;
}

QStringList ConsoleLines(const TIntake &intake)
{
    std::vector<TConsoleLog::TLine> lines;
    std::uint64_t skipped = 0;
    intake.Console().Take(0, lines, skipped);
    QStringList texts;
    for (const TConsoleLog::TLine &line : lines)
        texts << QString::fromStdString(line.Text);
    return texts;
}

std::vector<std::string> Strings(const QStringList &list)
{
    std::vector<std::string> strings;
    for (const QString &text : list)
        strings.push_back(text.toStdString());
    return strings;
}

}  // namespace

class TestSources : public QObject {
    Q_OBJECT

private slots:
    // Two sources' lines, split anywhere and in turn: each line is read
    // whole by its own source's grammar, a name both use gets each one's
    // short name, and the console shows each line after its source's name.
    void linesStayWithTheirSource()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("r.csv")).toStdString();
        TRecorder recorder;
        QVERIFY(recorder.Open(path, true));
        const auto feed = std::make_shared<Kymoline::TKymolineFeed>(1024);
        TIntake intake(feed, &recorder, Start);
        intake.SetSources({"ttyUSB0", "lab"});
        intake.Read("temp:1 hum:2\n", 0);
        QCOMPARE(intake.Names(), (std::vector<std::string>{"temp", "hum"}));  // nobody shares it yet
        intake.Read("temp:3\n", 1);
        QCOMPARE(intake.Names(), (std::vector<std::string>{"temp@ttyUSB0", "hum", "temp@lab"}));
        intake.Read("temp:4 hu", 0);
        intake.Read("temp:5\n", 1);
        intake.Read("m:6\n", 0);
        const TDrained drained = Drain(*feed);
        QCOMPARE(drained.Values, (QStringList{"0=1", "1=2", "2=3", "2=5", "0=4", "1=6"}));
        QCOMPARE(drained.Captions.value(0), QStringLiteral("temp@ttyUSB0"));
        QCOMPARE(drained.Captions.value(2), QStringLiteral("temp@lab"));
        QCOMPARE(intake.Newest(0), 4.0);
        QCOMPARE(intake.Counts().Lines, std::uint64_t(4));
        QCOMPARE(ConsoleLines(intake), (QStringList{"ttyUSB0: temp:1 hum:2", "lab: temp:3", "lab: temp:5",
                                                    "ttyUSB0: temp:4 hum:6"}));
        intake.End(0);
        intake.End(1);
        QVERIFY(recorder.Close());

        // The record, played back, gives the same channels the same names.
        QFile file(QString::fromStdString(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.startsWith("time,source,channel,value\n"), text.constData());
        QVERIFY2(text.contains(",lab,temp,5\n") && text.contains(",ttyUSB0,hum,6\n"), text.constData());
        TRecordReader reader;
        reader.Append(std::string_view(text.constData(), std::size_t(text.size())));
        reader.Finish();
        const auto replayFeed = std::make_shared<Kymoline::TKymolineFeed>(1024);
        TIntake replay(replayFeed, nullptr, Start);
        replay.SetRows(false);  // on the clock, as the live run was
        TRecordRow row;
        while (reader.Next(row) == TRecordReader::TResult::Row)
            replay.TakeRecorded(row);
        replay.EndOfRecorded();
        QCOMPARE(replay.Names(), intake.Names());
        QCOMPARE(Drain(*replayFeed).Values, (QStringList{"0=1", "1=2", "2=3", "2=5", "0=4", "1=6"}));
    }

    // Sources with one short name are told apart; 64 channels are shared
    // among all sources, and the values of those beyond are counted, by name.
    void namesAndChannelsRunOut()
    {
        const auto feed = std::make_shared<Kymoline::TKymolineFeed>(1 << 12);
        TIntake intake(feed, nullptr, Start);
        intake.SetSources({"a", "a", "b"});
        QCOMPARE(intake.SourceName(1), std::string("a-2"));
        QCOMPARE(intake.SourceName(2), std::string("b"));
        const auto line = [](int from, int count) {
            std::string text;
            for (int i = from; i < from + count; ++i)
                text.append("c").append(std::to_string(i)).append(":1 ");
            return text + "\n";
        };
        intake.Read(line(0, 40), 0);
        intake.Read(line(40, 30), 2);
        QCOMPARE(intake.Names().size(), std::size_t(64));
        QCOMPARE(intake.Names()[63], std::string("c63"));
        QCOMPARE(intake.Counts().Refused, std::uint64_t(6));
        QCOMPARE(intake.RefusedNames().front(), std::string("c64@b"));
    }

    // A lane may name a channel by its name and source before any other
    // source shares its name.
    void laneByFullName()
    {
        const auto top = std::make_shared<Kymoline::TKymolineFeed>(64);
        const auto bottom = std::make_shared<Kymoline::TKymolineFeed>(64);
        TIntake intake(top, nullptr, Start);
        intake.SetSources({"ttyUSB0", "lab"});
        intake.SetLanes({top, bottom}, {TLaneRule{{"temp@lab"}, {}, {}}, TLaneRule{}});
        intake.Read("temp:1\n", 0);
        intake.Read("temp:2\n", 1);
        QCOMPARE(Drain(*top).Values, QStringList{"0=2"});
        QCOMPARE(Drain(*bottom).Values, QStringList{"0=1"});
        QCOMPARE(intake.Routes().Route(1).Lane, 0);
    }

    // Sources read on their own threads at once, with the chart taking
    // meanwhile from a small feed: every value arrives, each channel's in order.
    void threadsTakeTurns()
    {
        const auto feed = std::make_shared<Kymoline::TKymolineFeed>(256);
        TIntake intake(feed, nullptr, Start);
        intake.SetSources({"one", "two", "three"});
        constexpr int Lines = 3000;
        std::atomic<int> running{3};
        const auto read = [&](int source, std::size_t piece) {
            std::string text;
            for (int i = 0; i < Lines; ++i)
                text += "v:" + std::to_string(i) + "\n";
            for (std::size_t at = 0; at < text.size(); at += piece)
                intake.Read(std::string_view(text).substr(at, piece), source);
            --running;
        };
        std::thread one(read, 0, 7), two(read, 1, 64), three(read, 2, 1000);
        std::vector<std::vector<double>> got(3);
        const auto take = [&] {
            feed->Drain([&](int channel, double value) { got[std::size_t(channel)].push_back(value); },
                        [](int, const QString &) {});
        };
        while (running > 0)
            take();
        one.join();
        two.join();
        three.join();
        take();
        std::vector<std::string> names = intake.Names();  // numbered as the threads came
        std::sort(names.begin(), names.end());
        QCOMPARE(names, Strings({"v@one", "v@three", "v@two"}));
        for (const std::vector<double> &values : got) {
            QCOMPARE(int(values.size()), Lines);
            for (int i = 0; i < Lines; ++i)
                QCOMPARE(values[std::size_t(i)], double(i));
        }
        QCOMPARE(intake.Counts().Values, std::uint64_t(3 * Lines));
    }
};

QTEST_GUILESS_MAIN(TestSources)
#include "tst_sources.moc"
