// kymoplot's command line: the sources it knows, the options' values and
// bounds, and a clear message for everything wrong.
#include "PlotOptions.h"

#include <QTest>

using Kymoplot::ParseOptions;
using Kymoplot::ParseDuration;
using Kymoplot::TOptionsResult;
using Kymoplot::TPlotOptions;
using Kind = Kymoplot::TSourceAddress::TKind;

// Lets the address kind travel in a QVariant, which is how Qt Test stores a column, so the Kind
// column and its comparison in sources() depend on it. It stands outside the anonymous namespace
// because the macro specializes a Qt template.
Q_DECLARE_METATYPE(Kind)

namespace {

// Runs the parser on a QStringList, so a test can write its command line as a braced list. The
// strings behind the views die when this returns; a result that kept a view of an argument would
// dangle in the tests.
TOptionsResult Parse(const QStringList &args)
{
    std::vector<std::string> texts;
    for (const QString &arg : args)
        texts.push_back(arg.toStdString());
    // Taken once the vector is complete: a push_back that reallocates moves the strings, and a
    // short string keeps its characters inside the object, so an earlier view would point at freed
    // memory.
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    return ParseOptions(views);
}

}  // namespace

// Each private slot is a test. One with a _data twin runs once per row of that twin's table, so a
// new case is usually a new row; the other slots parse whole command lines and check several
// fields of the result.
class TestPlotOptions : public QObject {
    Q_OBJECT

private slots:
    void sources_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("where");  // the path or the topic
        QTest::newRow("stdin") << "-" << Kind::Stdin << "" << 0 << "";
        QTest::newRow("path") << "/dev/ttyUSB0" << Kind::Path << "" << 0 << "/dev/ttyUSB0";
        QTest::newRow("relative path") << "log.txt" << Kind::Path << "" << 0 << "log.txt";
        QTest::newRow("tcp") << "tcp://localhost:5000" << Kind::Tcp << "localhost" << 5000 << "";
        // The brackets belong to the address syntax, not to the host, and the colons between them
        // must not be taken for the one before the port.
        QTest::newRow("tcp IPv6") << "tcp://[::1]:5000" << Kind::Tcp << "::1" << 5000 << "";
        // An empty host is accepted for udp, while errors_data() has the same form refused for
        // tcp.
        QTest::newRow("udp any") << "udp://:5001" << Kind::Udp << "" << 5001 << "";
        QTest::newRow("udp host") << "udp://127.0.0.1:5001" << Kind::Udp << "127.0.0.1" << 5001 << "";
        // Without a port the address gets 1883, the usual MQTT port. The topic starts after the
        // slash that ends the broker and keeps its own slashes and wildcards.
        QTest::newRow("mqtt") << "mqtt://broker/sensors/#" << Kind::Mqtt << "broker" << 1883 << "sensors/#";
        QTest::newRow("mqtt port") << "mqtt://broker:1884/+/temp" << Kind::Mqtt << "broker" << 1884 << "+/temp";
    }
    void sources()
    {
        QFETCH(QString, source);
        const TOptionsResult result = Parse({source});
        // Compared with an empty string instead of testing for emptiness, so a failing row prints
        // the parser's message.
        QCOMPARE(QString::fromStdString(result.Error), QString());
        const auto &address = result.Options.Source;
        QTEST(address.Kind, "kind");
        QTEST(QString::fromStdString(address.Host), "host");
        QTEST(address.Port, "port");
        // Kinds other than Mqtt are read through Path, so the stdin, tcp and udp rows also check
        // that Path stays empty for them.
        QTEST(QString::fromStdString(address.Kind == Kind::Mqtt ? address.Topic : address.Path), "where");
    }

    void defaultsAndValues()
    {
        const TOptionsResult none = Parse({});
        QVERIFY(none.Error.empty());
        QCOMPARE(none.Options.Source.Kind, Kind::Stdin);
        QCOMPARE(none.Options.XAxis, TPlotOptions::TXAxis::Time);
        QCOMPARE(none.Options.TimeSpan, 10.0);
        QVERIFY(none.Options.TimeField.empty());
        QCOMPARE(none.Options.TimeUnitsPerSecond, 1.0);
        QCOMPARE(none.Options.Span, 500);
        QCOMPARE(none.Options.History, 100000);
        QCOMPARE(none.Options.Baud, 115200);
        // Min and Max are empty unless given, which keeps "no range" apart from a range that
        // starts at 0.
        QVERIFY(!none.Options.Min && !none.Options.Max && !none.Options.ExitAtEnd);

        // Mixes the "--name value" and "--name=value" forms, and has -5 taken as a value despite
        // its dash. The span comes before --x samples, yet must be read as samples: as seconds,
        // 1000000 would exceed the 10 days (864000 s) a duration may have.
        const TOptionsResult all = Parse({"--min", "-5", "--max=5", "--span", "1000000", "--x", "samples", "--history=20", "--record",
                                          "out.csv", "--title", "Bench", "--baud", "9600", "--exit-at-end", "in.txt"});
        QCOMPARE(QString::fromStdString(all.Error), QString());
        // The check of the error above returns from the slot on failure, so Min and Max are not
        // dereferenced after a refused command line.
        QCOMPARE(*all.Options.Min, -5.0);
        QCOMPARE(*all.Options.Max, 5.0);
        const TOptionsResult adc = Parse({"--min", "-0.5", "--max=3.3"});
        QCOMPARE(QString::fromStdString(adc.Error), QString());
        // Compared with == because QCOMPARE is approximate for doubles; the texts must give
        // exactly the doubles the compiler makes of -0.5 and 3.3.
        QVERIFY(*adc.Options.Min == -0.5 && *adc.Options.Max == 3.3);
        QCOMPARE(all.Options.Span, 1000000);
        QCOMPARE(all.Options.XAxis, TPlotOptions::TXAxis::Samples);
        const TOptionsResult timed = Parse({"--time", "2", "--time-unit=us"});
        QCOMPARE(QString::fromStdString(timed.Error), QString());
        // The field stays text even when it looks like a number.
        QCOMPARE(timed.Options.TimeField, std::string("2"));
        // The factor counts units in a second, not seconds in a unit: us gives 1e6, and the
        // default is 1.
        QCOMPARE(timed.Options.TimeUnitsPerSecond, 1e6);
        QCOMPARE(none.Options.Format, Kymoplot::TLineFormat::Auto);
        const TOptionsResult json = Parse({"--format", "json", "--json-time=meta/t"});
        QCOMPARE(QString::fromStdString(json.Error), QString());
        QCOMPARE(json.Options.Format, Kymoplot::TLineFormat::Json);
        QCOMPARE(json.Options.JsonTime, std::string("meta/t"));
        QCOMPARE(Parse({"--format=influx"}).Options.Format, Kymoplot::TLineFormat::Influx);
        QCOMPARE(none.Options.Speed, 1.0);
        const TOptionsResult replay = Parse({"--replay", "r.csv", "--speed=0.25"});
        QCOMPARE(QString::fromStdString(replay.Error), QString());
        QCOMPARE(replay.Options.Replay, std::string("r.csv"));
        QCOMPARE(replay.Options.Speed, 0.25);
        // Zero is the lowest speed accepted. It differs from the default of 1, so a value that was
        // dropped would show.
        QCOMPARE(Parse({"--replay", "r.csv", "--speed", "0"}).Options.Speed, 0.0);
        QCOMPARE(all.Options.History, 20);
        QCOMPARE(all.Options.Record, std::string("out.csv"));
        QCOMPARE(all.Options.Title, std::string("Bench"));
        QCOMPARE(all.Options.Baud, 9600);
        QVERIFY(all.Options.ExitAtEnd);
        QCOMPARE(all.Options.Source.Path, std::string("in.txt"));
    }

    // Durations for --span: a number and a unit, or seconds.
    void durations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("seconds");
        QTest::newRow("seconds") << "10s" << 10.0;
        QTest::newRow("bare seconds") << "2.5" << 2.5;
        QTest::newRow("milliseconds") << "500ms" << 0.5;
        // 1500 / 1000000 = 0.0015 s, just over the 1 ms that --span needs, so this row also goes
        // through the option below.
        QTest::newRow("microseconds") << "1500us" << 0.0015;
        QTest::newRow("minutes") << "2min" << 120.0;
        QTest::newRow("hours") << "1.5h" << 5400.0;
        // Minutes are written "min"; a lone "m" is refused. In this table -1 stands for a refused
        // text.
        QTest::newRow("not a unit") << "3m" << -1.0;
        QTest::newRow("no number") << "ms" << -1.0;
        // A text that number parsers commonly accept, but which has no place as a length of time.
        QTest::newRow("infinite") << "inf" << -1.0;
    }
    void durations()
    {
        QFETCH(QString, text);
        QFETCH(double, seconds);
        const std::string bytes = text.toStdString();
        // An empty optional becomes -1, so accepted and refused rows share one comparison.
        QCOMPARE(ParseDuration(bytes).value_or(-1.0), seconds);
        // Leaves out the refused rows, whose -1 is no span. With no --x given the axis is time, so
        // --span reads the text as a duration.
        if (seconds > 0.001) {
            const TOptionsResult result = Parse({QStringLiteral("--span"), text});
            QCOMPARE(result.Options.TimeSpan, seconds);
        }
    }

    // Each message is a part of the expected error, not the whole. Some rows give the opening
    // words, others just the quoted value at fault.
    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option") << QStringList{"--colour"} << "unknown option '--colour'";
        QTest::newRow("missing value") << QStringList{"--span"} << "--span needs a value";
        // The --x after the span decides which message appears, so the span's text can't be judged
        // until the axis is known.
        QTest::newRow("samples not a number") << QStringList{"--span", "wide", "--x", "samples"}
                                              << "--span takes a whole number of samples from 1 to 1000000, not 'wide'";
        QTest::newRow("samples 0") << QStringList{"--x=samples", "--span=0"} << "--span takes a whole number of samples";
        QTest::newRow("samples as a duration") << QStringList{"--x=samples", "--span=10s"} << "not '10s'";
        QTest::newRow("duration not a number") << QStringList{"--span", "wide"} << "--span takes a duration from 1ms to 10 days";
        QTest::newRow("duration 0") << QStringList{"--span=0s"} << "not '0s'";
        // 500us is 0.0005 s, half the least span.
        QTest::newRow("duration under 1 ms") << QStringList{"--span=500us"} << "not '500us'";
        // 10 days are 240 hours, so 241 is the first whole hour beyond the bound.
        QTest::newRow("duration over 10 days") << QStringList{"--span=241h"} << "not '241h'";
        QTest::newRow("duration with an unknown unit") << QStringList{"--span=10 s"} << "not '10 s'";
        QTest::newRow("axis") << QStringList{"--x", "frequency"} << "--x takes time or samples, not 'frequency'";
        QTest::newRow("time unit") << QStringList{"--time-unit", "hours"} << "--time-unit takes s, ms, us or ns, not 'hours'";
        // An empty value after "=" counts as given, so the message differs from that of an option
        // with nothing after it.
        QTest::newRow("time field empty") << QStringList{"--time="} << "--time needs a field";
        QTest::newRow("format unknown") << QStringList{"--format", "csv"}
                                        << "--format takes auto, plain, teleplot, json or influx, not 'csv'";
        QTest::newRow("json time empty") << QStringList{"--json-time="} << "--json-time needs a key";
        QTest::newRow("json time with a replay") << QStringList{"--replay", "r.csv", "--json-time", "t"}
                                                 << "--json-time does not go with --replay";
        QTest::newRow("history too long") << QStringList{"--history", "1000001"} << "--history takes a whole number";
        QTest::newRow("baud 0") << QStringList{"--baud", "0"} << "--baud takes a whole number";
        QTest::newRow("min alone") << QStringList{"--min", "1"} << "--min and --max go together";
        // Equal limits are refused too, since the range would have no height.
        QTest::newRow("min not below max") << QStringList{"--min", "5", "--max", "5"} << "--min must be less than --max";
        QTest::newRow("min a word") << QStringList{"--min", "low", "--max", "5"}
                                    << "--min takes a number (such as -0.5 or 3.3), not 'low'";
        // Infinity would pass the test that min is less than max, so it has to be refused as a
        // number.
        QTest::newRow("max infinite") << QStringList{"--min", "0", "--max", "inf"} << "--max takes a number";
        QTest::newRow("min above max") << QStringList{"--min", "3.3", "--max", "-0.5"} << "--min must be less than --max";
        QTest::newRow("flag with a value") << QStringList{"--exit-at-end=yes"} << "--exit-at-end takes no value";
        // The repeats are not neighbours: a source is compared with more than the one just before
        // it.
        QTest::newRow("a source twice") << QStringList{"a", "b", "a"} << "the source 'a' is given twice";
        // Nine different names, so that the count is at fault and not a repeat.
        QTest::newRow("nine sources") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"} << "at most 8 sources";
        QTest::newRow("replay and sources") << QStringList{"--replay", "r.csv", "a", "b"}
                                            << "--replay plays a record in place of a source, not with 'a'";
        QTest::newRow("send-to without udp") << QStringList{"a", "tcp://h:1", "--send-to", "h:2"}
                                             << "--send-to goes with a udp:// source";
        QTest::newRow("unknown scheme") << QStringList{"http://x"} << "source 'http://x': unknown kind of source";
        QTest::newRow("tcp without port") << QStringList{"tcp://host"} << "source 'tcp://host': no port";
        QTest::newRow("tcp without host") << QStringList{"tcp://:5"} << "source 'tcp://:5': no host";
        // Cut to 16 bits, 70000 would become 4464 and pass for a port, so the bound must be
        // checked on the full number.
        QTest::newRow("port too high") << QStringList{"udp://:70000"} << "the port must be a number from 1 to 65535";
        QTest::newRow("mqtt without topic") << QStringList{"mqtt://broker"} << "no topic";
        QTest::newRow("bad IPv6") << QStringList{"tcp://[::1:5"} << "lacks its ']'";
        QTest::newRow("empty record") << QStringList{"--record="} << "--record needs a file name";
        QTest::newRow("empty replay") << QStringList{"--replay="} << "--replay needs a file name";
        QTest::newRow("replay and a source") << QStringList{"--replay", "r.csv", "in.txt"}
                                             << "--replay plays a record in place of a source, not with 'in.txt'";
        QTest::newRow("replay with a time field") << QStringList{"--replay", "r.csv", "--time", "t"}
                                                  << "--time does not go with --replay";
        QTest::newRow("speed alone") << QStringList{"--speed", "2"} << "--speed goes with --replay";
        QTest::newRow("speed negative") << QStringList{"--replay=r", "--speed=-1"} << "--speed takes a number from 0";
        QTest::newRow("speed infinite") << QStringList{"--replay=r", "--speed=inf"} << "not 'inf'";
        QTest::newRow("speed a word") << QStringList{"--replay=r", "--speed=fast"} << "not 'fast'";
        QTest::newRow("speed empty") << QStringList{"--replay=r", "--speed="} << "not ''";
        QTest::newRow("lane empty") << QStringList{"--lane="} << "--lane takes channels separated by commas";
        QTest::newRow("lane empty member") << QStringList{"--lane", "a,,b"} << "not 'a,,b'";
        QTest::newRow("lane trailing comma") << QStringList{"--lane", "a,"} << "not 'a,'";
        // A lane option applies to the latest --lane before it; a lane that follows does not help.
        QTest::newRow("lane min before any lane") << QStringList{"--lane-min", "0", "--lane", "a"}
                                                  << "--lane-min sets the range of the --lane before it";
        // Lanes are numbered from 1 in messages. The second --lane ends the first one's options,
        // leaving lane 1 with half a range.
        QTest::newRow("lane min alone") << QStringList{"--lane", "a", "--lane-min", "0", "--lane", "b"}
                                        << "--lane-min and --lane-max go together (lane 1)";
        QTest::newRow("lane max not above min") << QStringList{"--lane", "a", "--lane", "b", "--lane-min", "2", "--lane-max", "1"}
                                                << "--lane-min must be less than --lane-max (lane 2)";
        QTest::newRow("lane min a word") << QStringList{"--lane", "a", "--lane-min", "low"} << "--lane-min takes a number";
        QTest::newRow("nine lanes") << QStringList{"--lane=1", "--lane=2", "--lane=3", "--lane=4", "--lane=5",
                                                   "--lane=6", "--lane=7", "--lane=8", "--lane=9"}
                                    << "at most 8 lanes";
    }
    // Every source in the order given, the first also as Source; none is standard input.
    void severalSources()
    {
        const TOptionsResult result = Parse({"/dev/ttyUSB0", "--baud", "9600", "mqtt://broker/lab/+/temp", "udp://:5001",
                                             "--send-topic", "cmd"});
        QCOMPARE(QString::fromStdString(result.Error), QString());
        const auto &sources = result.Options.Sources;
        // Checked before the indexing below: a mismatch returns from the slot, so no element past
        // the end is read.
        QCOMPARE(sources.size(), std::size_t(3));
        QCOMPARE(sources[0].Kind, Kind::Path);
        QCOMPARE(sources[1].Kind, Kind::Mqtt);
        QCOMPARE(sources[2].Kind, Kind::Udp);
        QCOMPARE(result.Options.Source.Text, sources[0].Text);
        const TOptionsResult none = Parse({});
        QCOMPARE(none.Options.Sources.size(), std::size_t(1));
        QCOMPARE(none.Options.Sources[0].Kind, Kind::Stdin);
    }

    void shortNames_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::newRow("serial port") << "/dev/ttyUSB0" << "ttyUSB0";
        QTest::newRow("relative file") << "log.txt" << "log.txt";
        // The slash at the end is ignored; otherwise the last part of the path would be empty.
        QTest::newRow("folder's slash") << "/tmp/fifo/" << "fifo";
        QTest::newRow("stdin") << "-" << "stdin";
        QTest::newRow("tcp") << "tcp://bench:5000" << "bench:5000";
        // With no host to show, the scheme takes its place before the port.
        QTest::newRow("udp any") << "udp://:5001" << "udp:5001";
        // Wildcard levels are left out of the name: lab/+/temp gives lab/temp. In the next row
        // nothing remains of the topic, so the broker's name is used.
        QTest::newRow("mqtt levels") << "mqtt://broker/lab/+/temp" << "lab/temp";
        QTest::newRow("mqtt all") << "mqtt://broker/#" << "broker";
    }
    void shortNames()
    {
        QFETCH(QString, source);
        const TOptionsResult result = Parse({source});
        QCOMPARE(QString::fromStdString(result.Error), QString());
        QTEST(QString::fromStdString(result.Options.Source.ShortName()), "name");
    }

    // Lanes in the order given, each with its members and its own range or none.
    void lanes()
    {
        // The space after the comma is not part of the member "hum", and -1 is again a value, not
        // an option.
        const TOptionsResult result = Parse({"--lane", "temp, hum", "--lane-min", "-1", "--lane-max=1.5", "--lane", "3,power/#",
                                             "--min", "0", "--max", "10"});
        QCOMPARE(QString::fromStdString(result.Error), QString());
        const auto &lanes = result.Options.Lanes;
        QCOMPARE(lanes.size(), std::size_t(2));
        QCOMPARE(lanes[0].Members, (std::vector<std::string>{"temp", "hum"}));
        QCOMPARE(*lanes[0].Min, -1.0);
        QCOMPARE(*lanes[0].Max, 1.5);
        QCOMPARE(lanes[1].Members, (std::vector<std::string>{"3", "power/#"}));
        // The chart's own --min and --max do not flow into a lane without a range.
        QVERIFY(!lanes[1].Min && !lanes[1].Max);
        QCOMPARE(*result.Options.Min, 0.0);
        QVERIFY(Parse({}).Options.Lanes.empty());
    }

    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString error = QString::fromStdString(Parse(args).Error);
        // A command line wrongly accepted fails here as well, as an empty error contains none of
        // the messages. The actual error is printed on failure.
        QVERIFY2(error.contains(message), qPrintable(error));
    }
};

// No application object is created, as the tests just parse strings and need neither a display nor
// an event loop.
QTEST_APPLESS_MAIN(TestPlotOptions)
#include "tst_plotoptions.moc"
