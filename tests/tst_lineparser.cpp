// The line grammar of kymoplot, on a table of streams: what each line gives,
// and what is skipped, dropped and refused.
#include "LineParser.h"
#include "ValueText.h"

#include <QTest>
#include <charconv>
#include <random>
#include <string>

using Kymoplot::TLineParser;
using Kymoplot::TLineValue;

namespace {

// Writes what the parser hands on as text: "name=value" per value (a
// channel without a name as "#index"), lines apart by " | ".
class TTranscript : public Kymoplot::TLineSink {
public:
    const TLineParser *Parser = nullptr;
    std::string Text;
    int Named = 0;

    void ChannelNamed(int, const std::string &) override { ++Named; }
    void LineParsed(std::span<const TLineValue> values) override
    {
        if (!Text.empty())
            Text += " | ";
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::string &name = Parser->Name(values[i].Channel);
            if (i > 0)
                Text += ' ';
            if (name.empty())
                Text.append("#").append(std::to_string(values[i].Channel));
            else
                Text += name;
            char number[32];
            const auto written = std::to_chars(number, number + sizeof number, values[i].Value);
            Text += '=' + std::string(number, written.ptr);
        }
    }
};

// Feeds the stream in pieces of at most chunk bytes, then ends it.
struct TParsed {
    TTranscript Sink;
    TLineParser Parser{Sink};
    explicit TParsed(const std::string &stream, std::size_t chunk = std::string::npos)
    {
        Sink.Parser = &Parser;
        for (std::size_t i = 0; i < stream.size(); i += chunk)
            Parser.Feed(std::string_view(stream).substr(i, chunk));
        Parser.Finish();
    }
};

std::string Repeat(const std::string &text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

}  // namespace

class TestLineParser : public QObject {
    Q_OBJECT

private slots:
    void grammar_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("longLines");
        QTest::addColumn<int>("refused");
        const auto row = [](const char *name, const std::string &stream, const char *expected, int skipped = 0,
                             int longLines = 0, int refused = 0) {
            QTest::newRow(name) << QByteArray::fromStdString(stream) << QByteArray(expected) << skipped << longLines
                                << refused;
        };
        // The forms serial-plotter sketches send.
        row("spaces", "1 2 3\n", "#0=1 #1=2 #2=3");
        row("tabs and runs", "1\t\t2 ,; 3\n", "#0=1 #1=2 #2=3");
        row("label:value, commas", "a:1,b:2\n", "a=1 b=2");
        row("label: value", "a: 1 b: 2\n", "a=1 b=2");
        row("label=value, semicolons", "x=1;y=2\n", "x=1 y=2");
        row("label= value", "x= 1 y= 2\n", "x=1 y=2");
        row("header, then values", "time temp\n1 2\n3 4\n", "time=1 temp=2 | time=3 temp=4");
        row("header of label:", "a: b:\n5 6\n", "a=5 b=6");
        row("labels, then positions", "a:1 b:2\n3 4\n", "a=1 b=2 | a=3 b=4");
        row("a position beside a label", "1 x:2\n", "#0=1 x=2");
        row("a channel missing from a line", "a:1 b:2\nb:3\n", "a=1 b=2 | b=3");
        row("a header renames", "a:1\nx\na:2 x:3\n", "a=1 | a=2 x=3");
        row("CR endings", "1 2\r3 4\r", "#0=1 #1=2 | #0=3 #1=4");
        row("CRLF endings", "1\r\n2\r\n", "#0=1 | #0=2");
        row("no last end", "1\n2", "#0=1 | #0=2");
        row("blank lines", "\n\n  ,\n1\n\n", "#0=1");
        row("a label cut at the separator", "Sensor One:5\n", "One=5", 1);
        row("comments", "# start\n1 2 # 3\n#\n", "#0=1 #1=2");
        row("number forms", "1e3 -2.5E-2 +4 0x10 .5 5. 1e400 -1e400 4e-330\n",
            "#0=1000 #1=-0.025 #2=4 #3=16 #4=0.5 #5=5 #6=inf #7=-inf #8=0");
        row("nan and inf", "nan inf -inf Infinity NAN\n", "#0=nan #1=inf #2=-inf #3=inf #4=nan");
        row("labelled numbers", "a:-1.5e2 b=0x1p4\n", "a=-150 b=16");
        // What does not parse.
        row("a word among values", "1 abc 2\n", "#0=1 #1=2", 1);
        row("bad numbers", "1e --1 +-2 0x 1.2.3 5\n", "#0=5", 5);
        row("a label without a value", "a:zz b:2 :5 =3 c:\n", "b=2", 4);
        row("NUL bytes", std::string("1\0 2\n", 5), "#0=2", 1);
        row("a header with a bad token", "a :5\n1\n", "#0=1", 2);
        row("binary garbage", "\x01\x02\xff\xfe\n3\n", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD=3");
        // Bounds.
        row("a line of 64 KiB is kept", std::string(65535, ' ') + "7\n", "#0=7");
        row("a longer one is dropped", std::string(65536, ' ') + "7\n1\n", "#0=1", 0, 1);
        row("64 channels by position", Repeat("1 ", 70) + "\n", "", 0, 0, 6);
        row("64 channels by label", [] {
            std::string line;
            for (int i = 0; i < 70; ++i)
                line.append("c").append(std::to_string(i)).append(":").append(std::to_string(i)).append(" ");
            return line + "\n";
        }(), "", 0, 0, 6);
    }
    void grammar()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QByteArray, expected);
        // Whole, and a byte at a time: where the reads split a stream changes nothing.
        for (const std::size_t chunk : {std::string::npos, std::size_t(1)}) {
            if (chunk == 1 && stream.size() > 4096)
                continue;
            TParsed parsed(stream.toStdString(), chunk);
            if (!expected.isEmpty())
                QCOMPARE(QByteArray::fromStdString(parsed.Sink.Text), expected);
            QTEST(int(parsed.Parser.Counts().Skipped), "skipped");
            QTEST(int(parsed.Parser.Counts().LongLines), "longLines");
            QTEST(int(parsed.Parser.Counts().Refused), "refused");
        }
    }

    // The most channels there are, whatever a stream names.
    void channelsStayBounded()
    {
        std::string flood;
        for (int i = 0; i < 10000; ++i)
            flood += "label" + std::to_string(i) + ":1\n";
        TParsed parsed(flood);
        QCOMPARE(parsed.Parser.Channels(), TLineParser::MaxChannels);
        QCOMPARE(parsed.Sink.Named, TLineParser::MaxChannels);
        QCOMPARE(int(parsed.Parser.Counts().Refused), 10000 - TLineParser::MaxChannels);
        QCOMPARE(int(parsed.Parser.Counts().Values), TLineParser::MaxChannels);
    }

    // An endless line costs its first 64 KiB and no more, and counts once.
    void endlessLine()
    {
        TTranscript sink;
        TLineParser parser(sink);
        sink.Parser = &parser;
        const std::string piece(10000, 'x');
        for (int i = 0; i < 1000; ++i)
            parser.Feed(piece);
        parser.Feed("\n2\n");
        QCOMPARE(sink.Text, std::string("#0=2"));
        QCOMPARE(int(parser.Counts().LongLines), 1);
    }

    // After connecting mid-stream, the bytes before the first line end are
    // dropped, even when that end comes in a later read.
    void partialFirstLine()
    {
        TTranscript sink;
        TLineParser parser(sink);
        sink.Parser = &parser;
        parser.DropPartialLine();
        parser.Feed("3 4");
        parser.Feed("\n5 6\n");
        parser.DropPartialLine();
        parser.Feed("\n7\n");
        QCOMPARE(sink.Text, std::string("#0=5 #1=6 | #0=7"));
        QCOMPARE(int(parser.Counts().Lines), 2);
    }

    void labels_data()
    {
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("plain") << QByteArray("temp") << QByteArray("temp");
        QTest::newRow("UTF-8") << QByteArray("Temperatur_\xC2\xB0""C") << QByteArray("Temperatur_\xC2\xB0""C");
        QTest::newRow("cut to 64") << QByteArray(100, 'a') << QByteArray(64, 'a');
        QTest::newRow("cut to 64 characters, not bytes")
            << QByteArray::fromStdString(Repeat("\xC3\xA9", 70)) << QByteArray::fromStdString(Repeat("\xC3\xA9", 64));
        QTest::newRow("stray byte") << QByteArray("\xFF""ab") << QByteArray("\xEF\xBF\xBD""ab");
        QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << QByteArray("\xEF\xBF\xBD\xEF\xBF\xBD");
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QByteArray("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
        QTest::newRow("cut sequence") << QByteArray("a\xE2\x82") << QByteArray("a\xEF\xBF\xBD\xEF\xBF\xBD");
    }
    void labels()
    {
        QFETCH(QByteArray, label);
        QTEST(QByteArray::fromStdString(TLineParser::CleanLabel(label.toStdString())), "name");
        // The same name, reached through a labelled value.
        TParsed parsed(label.toStdString() + ":1\n" + label.toStdString() + ":2\n");
        QCOMPARE(parsed.Parser.Channels(), 1);
        QTEST(QByteArray::fromStdString(parsed.Parser.Name(0)), "name");
    }

    // A number's own text stands in for the shortest text only where it is
    // exactly what the value would be written as.
    void shortestText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shortest");
        for (const char *text : {"0", "-0", "7", "-12", "12.345", "-0.5", "0.05", "0.012", "123456789012345",
                                 "12345678.1234567", "0.123456789012345"})
            QTest::newRow(text) << QString::fromLatin1(text) << true;
        for (const char *text : {"+7", "07", "1.50", "5.", ".5", "0.005", "0.0005", "1e3", "1234567890123456",
                                 "0.1234567890123456", "0x10", "nan", "inf", "-", "1.2.3", "12345678.12345678"})
            QTest::newRow(text) << QString::fromLatin1(text) << false;
    }
    void shortestText()
    {
        QFETCH(QString, text);
        const std::string token = text.toStdString();
        QTEST(TLineParser::IsShortestText(token), "shortest");
    }
    // Wherever the own text is taken, it is what FormatValue writes: random
    // decimals of every length and scale.
    void shortestTextAgreesWithFormatValue()
    {
        std::mt19937_64 random(11);
        int taken = 0;
        for (int i = 0; i < 200000; ++i) {
            const int digits = int(random() % 18) + 1;
            std::string text = std::to_string(random() % 1000000000000000000ull).substr(0, std::size_t(digits));
            const std::size_t point = random() % (text.size() + 1);
            if (point < text.size())
                text.insert(point, point == 0 ? "0." : ".");
            if (random() % 2)
                text = std::string("-").append(text);  // insert(0, ...) trips GCC 12's -Wrestrict
            if (!TLineParser::IsShortestText(text))
                continue;
            ++taken;
            double value;
            QVERIFY(TLineParser::ParseNumber(text, value));
            char written[Kymoline::ValueTextSize];
            const int length = Kymoline::FormatValue(value, written);
            QCOMPARE(std::string(written, std::size_t(length)), text);
        }
        QVERIFY(taken > 50000);
    }

    // A message's unlabelled values take its topic's name.
    void topics()
    {
        TTranscript sink;
        TLineParser parser(sink);
        sink.Parser = &parser;
        parser.ParseMessage("5", "sensors/a");
        parser.ParseMessage("1 2\n3", "t");
        parser.ParseMessage("x:9", "t");
        parser.ParseMessage("6", "sensors/a");
        QCOMPARE(sink.Text, std::string("sensors/a=5 | t=1 t[2]=2 | t=3 | x=9 | sensors/a=6"));
        QCOMPARE(parser.Channels(), 4);
    }
};

QTEST_APPLESS_MAIN(TestLineParser)
#include "tst_lineparser.moc"
