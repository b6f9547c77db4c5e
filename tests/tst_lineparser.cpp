// The line grammar of kymoplot, on a table of streams: what each line gives,
// and what is skipped, dropped and refused.
#include "LineParser.h"
#include "ValueText.h"

#include <QTest>
#include <charconv>
#include <random>
#include <set>
#include <string>

using Kymoplot::TLineParser;
using Kymoplot::TLineValue;

namespace {

// Writes what the parser hands on as text: "name=value" per value (a
// channel without a name as "#index"), lines apart by " | ".
class TTranscript : public Kymoplot::TLineSink {
public:
    // Assigned after the parser is built on this sink, and needed from the first callback on,
    // since names, stamps and line times are looked up through it.
    const TLineParser *Parser = nullptr;
    std::string Text;
    // Counts the naming calls, so that a test can tell whether a channel was announced more than
    // once.
    int Named = 0;

    std::vector<std::uint64_t> Stamps;
    bool Timed = false;  // each line's time first, "@1.5 " ("@nan " when it has none)

    void ChannelNamed(int, const std::string &) override { ++Named; }
    void LineParsed(std::span<const TLineValue> values) override
    {
        // Read inside the callback, where it must be the stamp of the line handed on, even if that
        // line was held back and the parser has since taken in a later one.
        Stamps.push_back(Parser->Stamp());
        if (!Text.empty())
            Text += " | ";
        // Off by default, so the rows of the plain grammar need no "@nan" in front of each line.
        if (Timed) {
            char number[32];
            const auto written = std::to_chars(number, number + sizeof number, Parser->LineTime());
            Text += '@' + std::string(number, written.ptr) + ' ';
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::string &name = Parser->Name(values[i].Channel);
            if (i > 0)
                Text += ' ';
            // A channel that has no name yet shows as its index from 0, whatever its column in the
            // line was before a time field was taken out.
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

// Feeds the stream in pieces of chunk bytes (0: of random sizes up to
// 100 KiB, many of them cut at a line end), then ends it.
struct TParsed {
    // Must come before Parser, which is constructed with it. Sink.Parser points into this same
    // object, so it must not be moved or copied.
    TTranscript Sink;
    TLineParser Parser{Sink};
    // With the default chunk the stream goes in as one piece. A chunk of 0 draws from random,
    // which must not be null then.
    explicit TParsed(const std::string &stream, std::size_t chunk = std::string::npos, std::mt19937 *random = nullptr,
                     std::string_view timeField = {})
    {
        Sink.Parser = &Parser;
        // The time field is set before any byte is fed, and the transcript then starts each line
        // with its time.
        if (!timeField.empty()) {
            Parser.SetTimeField(timeField);
            Sink.Timed = true;
        }
        // With npos, substr clips the first piece to the whole stream, and adding npos to i = 0
        // gives the largest size_t, which ends the loop. With chunk 0 the piece is chosen anew
        // inside the loop, before it is added.
        for (std::size_t i = 0, piece = chunk; i < stream.size(); i += piece) {
            if (chunk == 0) {
                // About half of the pieces have 1 to 16 bytes and cut tokens and UTF-8 sequences;
                // the others have up to 102400 and can hold many lines. The + 1 keeps a piece from
                // being empty, which would stall the loop.
                piece = (*random)() % 2 ? (*random)() % 16 + 1 : (*random)() % (100 << 10) + 1;
                const std::size_t end = stream.find('\n', i);
                // Roughly one piece in four is made to end just behind a line end, a split that
                // random lengths would seldom hit in long lines.
                if ((*random)() % 4 == 0 && end != std::string::npos)
                    piece = end + 1 - i;
            }
            Parser.Feed(std::string_view(stream).substr(i, piece));
        }
        // Hands on a last line without an end and settles a line or header still held back.
        Parser.Finish();
    }
};

// Unnamed channels are passed over, since several may exist at once; for the others, a failed
// insert means that two channels share a name.
bool NamesAreUnique(const TLineParser &parser)
{
    std::set<std::string> names;
    for (int channel = 0; channel < parser.Channels(); ++channel)
        if (!parser.Name(channel).empty() && !names.insert(parser.Name(channel)).second)
            return false;
    return true;
}

std::string Repeat(const std::string &text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

}  // namespace

// Each test builds its own parsers, so no channel or name is carried from one row to the next.
class TestLineParser : public QObject {
    Q_OBJECT

private slots:
    void grammar_data()
    {
        // Streams are QByteArray and not QString, because many rows hold NUL bytes or invalid
        // UTF-8 that must reach the parser unchanged.
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("longLines");
        QTest::addColumn<int>("noiseLines");
        QTest::addColumn<int>("refused");
        // The stream is a std::string so that a row can give its length and include a NUL. An
        // expected text of "*" means that only the counts and the uniqueness of names are checked.
        const auto row = [](const char *name, const std::string &stream, const char *expected, int skipped = 0,
                             int longLines = 0, int noiseLines = 0, int refused = 0) {
            QTest::newRow(name) << QByteArray::fromStdString(stream) << QByteArray(expected) << skipped << longLines
                                << noiseLines << refused;
        };
        // The forms serial-plotter sketches send.
        row("spaces", "1 2 3\n", "#0=1 #1=2 #2=3");
        // Blanks around a comma belong to that one separator, so "2 , 3" has no empty field in it.
        row("tabs and runs", "1\t\t2 , 3\n", "#0=1 #1=2 #2=3");
        row("label:value, commas", "a:1,b:2\n", "a=1 b=2");
        row("label: value", "a: 1 b: 2\n", "a=1 b=2");
        row("label=value, semicolons", "x=1;y=2\n", "x=1 y=2");
        row("label= value", "x= 1 y= 2\n", "x=1 y=2");
        row("header, then values", "time temp\n1 2\n3 4\n", "time=1 temp=2 | time=3 temp=4");
        // A label whose value does not follow is a header word here, as the whole line consists of
        // such labels.
        row("header of label:", "a: b:\n5 6\n", "a=5 b=6");
        // The header names channels 0 and 1, and the labels then find those channels instead of
        // making new ones.
        row("header over labels of its own", "a b\na:5 b:6\n", "a=5 b=6");
        // Positions go to the channels in the order they were made, so the first bare column lands
        // on "a".
        row("labels, then positions", "a:1 b:2\n3 4\n", "a=1 b=2 | a=3 b=4");
        row("a position beside a label", "1 x:2\n", "#0=1 x=2");
        row("a channel missing from a line", "a:1 b:2\nb:3\n", "a=1 b=2 | b=3");
        // The header gives names to the channels that exist; their indexes and what was handed on
        // before stay as they are.
        row("a header renames", "1 2\nx y\n3 4\n", "#0=1 #1=2 | x=3 y=4");
        row("two values of one channel", "a:1 a:2\n", "a=1 a=2");
        row("CR endings", "1 2\r3 4\r", "#0=1 #1=2 | #0=3 #1=4");
        // CR and LF together end one line. Taken as two ends they would add a blank line, which
        // gives nothing.
        row("CRLF endings", "1\r\n2\r\n", "#0=1 | #0=2");
        row("no last end", "1\n2", "#0=1 | #0=2");
        row("blank lines", "\n\n  ,\n1\n\n", "#0=1");
        row("a byte order mark", "\xEF\xBB\xBFtime temp\n1 2\n", "time=1 temp=2");
        // The blank ends a token, so "Sensor" is a lone word, skipped, and the label is only
        // "One".
        row("a label cut at the separator", "Sensor One:5\n", "One=5", 1);
        // What follows "#" is not looked at: the control character there does not turn the line
        // into noise.
        row("comments", "# start\n1 2 # 3 \x01\n#\n", "#0=1 #1=2");
        // Out of range numbers are still numbers: 1e400 becomes infinity and 4e-330 becomes 0. Hex
        // works with a fraction and without an exponent, so 0x.8 is 0.5.
        row("number forms", "1e3 -2.5E-2 +4 0x10 .5 5. 1e400 -1e400 4e-330 0x.8 0X1p4\n",
            "#0=1000 #1=-0.025 #2=4 #3=16 #4=0.5 #5=5 #6=inf #7=-inf #8=0 #9=0.5 #10=16");
        row("nan and inf", "nan inf -inf Infinity NAN\n", "#0=nan #1=inf #2=-inf #3=inf #4=nan");
        row("labelled numbers", "a:-1.5e2 b=0x1p4\n", "a=-150 b=16");
        row("labels in any script", "temp\xC3\xA9rature:1 \xE6\xB8\xA9\xE5\xBA\xA6:2 _x:3 \xCE\xB1.b[0]/c:4\n",
            "temp\xC3\xA9rature=1 \xE6\xB8\xA9\xE5\xBA\xA6=2 _x=3 \xCE\xB1.b[0]/c=4");
        // A field that is not a number keeps its column.
        row("a word among values", "1 abc 2\n", "#0=1 #2=2", 1);
        // The word still takes up the "name" column, so 1.0 goes to "val" and not to the channel
        // before it.
        row("a word under a header", "name,val\nhello,1.0\n", "val=1", 1);
        row("a word where a time was", "time,val\nnot_a_time,20\n", "val=20", 1);
        row("an empty field", "a,b\n,2\n", "b=2");
        // An empty field moves the later ones on but is not counted as skipped: in "1,, ,4" the
        // fields are 1, empty, empty and 4, so 4 is channel 3.
        row("empty fields between separators", "1;;3\n1,, ,4\n", "#0=1 #2=3 | #0=1 #3=4");
        // Separators at the end add no field, neither an empty one nor a skipped one.
        row("separators at the end", "1,2,\n3,4,,\n5 6 ;\n", "#0=1 #1=2 | #0=3 #1=4 | #0=5 #1=6");
        // What does not parse.
        row("bad numbers", "1e --1 +-2 0x 1.2.3 5\n", "#5=5", 5);
        // A sign or "inf" after "0x" and an exponent without digits are refused; the six bad
        // tokens keep columns 0 to 5, which leaves 7 in column 6.
        row("junk read as numbers by a looser reader", "0x-1 -0x-5 0x+1 0xinf 0x 0x1p 7\n", "#6=7", 6);
        // Skipped are "a:zz", ":5", "=3" and "c:". The last is a label without a value, which
        // makes a header only in a line of nothing but labels.
        row("a label without a value", "a:zz b:2 :5 =3 c:\n", "b=2", 4);
        row("labels that are no labels", "1a:5 a\xC2\xA0" "b:6 -x:7 8\n", "#3=8", 3);
        // One token that is no label spoils the header: both "a" and ":5" count as skipped and the
        // value below stays unnamed.
        row("a header with a bad token", "a :5\n1\n", "#0=1", 2);
        // Noise: lines with bytes that are not text are dropped whole.
        // The line after noise may be noise itself: kept when the next one
        // has the same labels, a header when data shows it one.
        row("NUL bytes", std::string("1\0 2\n3\n4\n", 9), "#0=4", 0, 0, 1);
        // The 3 right after the noise could be the tail of a longer number and has no label to
        // confirm it, so the first value given is 4.
        row("binary garbage", "\x01\x02\xff\xfe\n3\n4\n", "#0=4", 0, 0, 1);
        row("a control character in a label", "a\x1b[0m:1\nb:2\nb:3\n", "b=2 | b=3", 0, 0, 1);
        // "b:2" follows the noise and is held; "c:3" does not have its label, so it is dropped.
        // "c:3" no longer stands next to noise and is given at once.
        row("noise between a line and the next", "b:1\n\x01\nb:2\nc:3\nc:4\n", "b=1 | c=3 | c=4", 0, 0, 1);
        row("noise, then a header", "\x01\nx y\n1 2\n", "x=1 y=2", 0, 0, 1);
        row("a cut UTF-8 sequence", "a\xE2\x82:1\n", "", 0, 0, 1);
        row("a C1 control", "a\xC2\x85:1\n", "", 0, 0, 1);
        // U+FFFD is valid UTF-8, but it marks bytes already lost in an earlier decoding, so it
        // counts as noise too.
        row("the replacement character", "\xEF\xBF\xBD" "51\xEF\xBF\xBD.87 1\n", "", 0, 0, 1);
        // Headers that are not shown to be headers.
        row("a header then fewer fields", "x\na:2 x:3\n", "a=2 x=3", 1);
        // Of two lines of words, the one right above the data is the header; "Booting" is counted
        // as skipped.
        row("a word then another", "Booting\nready\n5\n", "ready=5", 1);
        // Two columns of one name would break the rule that a name belongs to one channel, so the
        // header is refused and both words count as skipped.
        row("a header twice over one name", "a a\n1 2\n", "#0=1 #1=2", 2);
        // The header would call channel 0 "b", a name that channel 1 holds and that the header
        // does not change. It is refused and 7 goes to "a".
        row("a header over a name held by another channel", "a:1 b:2 c:3\nb\n7\n", "a=1 b=2 c=3 | a=7", 1);
        // Allowed, because the names are checked as a set: once both are changed each is still
        // held once. Checking word by word would refuse the first.
        row("a header that swaps two names", "a:1 b:2\nb a\n3 4\n", "a=1 b=2 | b=3 a=4");
        // Neither line of words becomes a header, so their two words each make up the 4 skipped.
        // The label "a" names channel 0, and the later columns 1 and 2 have no name.
        row("two names on one channel", "a a\na b\na:5\n1 2 3\n", "a=5 | a=1 #1=2 #2=3", 4);
        // No data follows, but the word count matches the line before, so the words are taken as a
        // header and not counted as skipped.
        row("a header at the end, as the data before", "1 2\nx y\n", "#0=1 #1=2");
        // The word count fits the last data line here too, but "c" would go to channel 0 while
        // channel 2 holds it, so both words are skipped.
        row("a refused header at the end", "a:1 b:2 c:3\nx:4 y:5\nc b\n", "a=1 b=2 c=3 | x=4 y=5", 2);
        // Bounds.
        row("a line of 64 KiB is kept", std::string(65535, ' ') + "7\n", "#0=7");
        // The limit is 65536 bytes without the line end: the row above has 65535 blanks and a
        // digit, this one a byte more. It is dropped whole and the next line is read as usual.
        row("a longer one is dropped", std::string(65536, ' ') + "7\n1\n", "#0=1", 0, 1);
        // Of 70 columns 64 get a channel and each of the other 6 counts as refused, not as
        // skipped. The long transcript is not spelled out.
        row("64 channels by position", Repeat("1 ", 70) + "\n", "*", 0, 0, 0, 6);
        row("64 channels by label", [] {
            std::string line;
            for (int i = 0; i < 70; ++i)
                line.append("c").append(std::to_string(i)).append(":").append(std::to_string(i)).append(" ");
            return line + "\n";
        }(), "*", 0, 0, 0, 6);
    }
    void grammar()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QByteArray, expected);
        // Whole, a byte at a time and in random pieces: where the reads split
        // a stream changes nothing.
        std::mt19937 random(7);
        for (const std::size_t chunk : {std::string::npos, std::size_t(1), std::size_t(0)}) {
            // Left out only for the two rows with 64 KiB of blanks; they still run whole and in
            // random pieces.
            if (chunk == 1 && stream.size() > 4096)
                continue;
            // A new parser for each way of cutting. The generator has a fixed seed, so the same
            // cuts come in each run and a failure can be repeated.
            TParsed parsed(stream.toStdString(), chunk, &random);
            if (expected != "*")
                QCOMPARE(QByteArray::fromStdString(parsed.Sink.Text), expected);
            QTEST(int(parsed.Parser.Counts().Skipped), "skipped");
            QTEST(int(parsed.Parser.Counts().LongLines), "longLines");
            QTEST(int(parsed.Parser.Counts().NoiseLines), "noiseLines");
            QTEST(int(parsed.Parser.Counts().Refused), "refused");
            QVERIFY(NamesAreUnique(parsed.Parser));
        }
    }

    // A time field takes no channel: by number, by label or by a header's
    // word; the fields after it take the channels in order; a line without
    // it has no time.
    void timeField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QByteArray>("expected");
        // Columns count from 1 here, while the channels in the transcript count from 0.
        QTest::newRow("first column") << "1" << QByteArray("1.5 10 20\n2.5 11 21\n")
                                      << QByteArray("@1.5 #0=10 #1=20 | @2.5 #0=11 #1=21");
        // The time leaves no gap: the field behind it, in column 3, becomes channel 1.
        QTest::newRow("a middle column") << "2" << QByteArray("10 1.5 20\n") << QByteArray("@1.5 #0=10 #1=20");
        QTest::newRow("a column the line lacks") << "3" << QByteArray("10 20\n") << QByteArray("@nan #0=10 #1=20");
        // The label is found wherever it stands in the line and with either ":" or "=". The last
        // line lacks it and gets no time, rather than the time of the line before.
        QTest::newRow("a label") << "t" << QByteArray("t:1.5 a:10\na:11 t=2.5\na:12\n")
                                 << QByteArray("@1.5 a=10 | @2.5 a=11 | @nan a=12");
        // The header decides which column is the time; that word names no channel, so "hum" in the
        // third column names channel 1.
        QTest::newRow("a header's word") << "time" << QByteArray("temp,time,hum\n20,0.5,40\n21,1.5,41\n")
                                         << QByteArray("@0.5 temp=20 hum=40 | @1.5 temp=21 hum=41");
        // The number picks the column out of the header as well, so "t" does not shift onto the
        // channel of "a".
        QTest::newRow("numbered with a header") << "1" << QByteArray("t a b\n0.5 1 2\n")
                                                << QByteArray("@0.5 a=1 b=2");
        // A word in the time column costs the line its time but not its values, and it takes no
        // channel either.
        QTest::newRow("not a number") << "1" << QByteArray("soon 10\n") << QByteArray("@nan #0=10");
        QTest::newRow("a first line held") << "1" << QByteArray("7 a:1\n8 a:2\n") << QByteArray("@7 a=1 | @8 a=2");
    }
    void timeField()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, stream);
        std::mt19937 random(5);
        for (const std::size_t chunk : {std::string::npos, std::size_t(1), std::size_t(0)}) {
            // The time column has to be found no matter how the stream was cut, so each row runs
            // whole, byte by byte and in random pieces.
            TParsed parsed(stream.toStdString(), chunk, &random, field.toStdString());
            QTEST(QByteArray::fromStdString(parsed.Sink.Text), "expected");
        }
    }

    // A name belongs to one channel: words between labelled lines never give
    // a second channel a name in use, nor make channels.
    void namesStayUnique()
    {
        // Each round has a labelled line and two lines of one word. Only the labelled line gives
        // values, 2 times 70 rounds = 140; "b" would name channel 0 with a name that channel 1
        // holds.
        TParsed parsed(Repeat("a:1 b:2\nb\nc\n", 70));
        QCOMPARE(parsed.Parser.Channels(), 2);
        QCOMPARE(parsed.Parser.Name(0), std::string("a"));
        QCOMPARE(parsed.Parser.Name(1), std::string("b"));
        QCOMPARE(int(parsed.Parser.Counts().Values), 140);
        QCOMPARE(int(parsed.Parser.Counts().Refused), 0);
    }

    // Line noise of any length makes no channel name, and what follows it
    // is read as if it had not come.
    void noiseNamesNothing_data()
    {
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QByteArray>("names");
        // Both streams carry the same 100 pairs, i and 2 * i, once under a header and once under
        // labels, so one check serves both rows.
        std::string header = "time temp\n", labelled;
        for (int i = 0; i < 100; ++i) {
            header += std::to_string(i) + " " + std::to_string(i * 2) + "\n";
            labelled += "x:" + std::to_string(i) + " y:" + std::to_string(i * 2) + "\n";
        }
        QTest::newRow("a header and data") << QByteArray::fromStdString(header) << QByteArray("time temp");
        QTest::newRow("labelled lines") << QByteArray::fromStdString(labelled) << QByteArray("x y");
    }
    void noiseNamesNothing()
    {
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, names);
        std::mt19937 random(2026);
        // A mebibyte of random bytes, line ends included, so it falls into thousands of lines,
        // some short enough to look like text. The fixed seed makes it the same noise in each run.
        std::string noise(std::size_t(1) << 20, '\0');
        for (char &c : noise)
            c = char(random());
        // The added line end closes the last piece of noise; otherwise it would run into the
        // header or the first labelled line and take it along.
        TParsed parsed(noise + "\n" + after.toStdString(), 0, &random);
        const QList<QByteArray> wanted = names.split(' ');
        for (int channel = 0; channel < parsed.Parser.Channels(); ++channel) {
            const QByteArray name = QByteArray::fromStdString(parsed.Parser.Name(channel));
            // Noise may leave channels without a name, which is accepted; a name has to be one of
            // the two wanted. The failing name is shown in hex because it may hold bytes that do
            // not print.
            QVERIFY2(name.isEmpty() || wanted.contains(name), name.toHex().constData());
        }
        // The last 100 lines hold every value under its name.
        QList<QByteArray> lines = QByteArray::fromStdString(parsed.Sink.Text).split('|');
        // Checked before the list is cut and indexed, so that a transcript that is too short fails
        // here. More lines are allowed, as noise may give some values of its own.
        QVERIFY(lines.size() >= 100);
        lines = lines.mid(lines.size() - 100);
        // Splitting at "|" leaves the blanks around it, hence trimmed. The first line after the
        // noise must be there too: pair 0 is expected as "time=0 temp=0" or "x=0 y=0".
        for (int i = 0; i < 100; ++i)
            QCOMPARE(lines[i].trimmed(), wanted[0] + '=' + QByteArray::number(i) + ' ' + wanted[1] + '=' +
                                             QByteArray::number(i * 2));
    }

    // After a connect, the first line may have been cut: a header is kept,
    // a line of values only when the next one shows it whole.
    void firstLineAfterConnect_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("partial");
        // Words cannot be mistaken for a cut number, and the data below confirms them.
        QTest::newRow("a header") << QByteArray("time temp\n1 2\n") << QByteArray("time=1 temp=2") << 0;
        // "1 2" might be the end of "11 2", and no label in the next line can tell, so it is
        // dropped and counted as partial.
        QTest::newRow("values by position") << QByteArray("1 2\n3 4\n") << QByteArray("#0=3 #1=4") << 1;
        QTest::newRow("the same labels") << QByteArray("a:1 b:2\na:3 b:4\n") << QByteArray("a=1 b=2 | a=3 b=4")
                                         << 0;
        // The next line shows "temp" where this one has "mp", so keeping it would have made a
        // channel for a name that does not exist.
        QTest::newRow("a cut label") << QByteArray("mp:1 b:2\ntemp:3 b:4\n") << QByteArray("temp=3 b=4") << 1;
        QTest::newRow("a cut line, then a header")
            << QByteArray("mp:1\ntime temp\n1 2\n") << QByteArray("time=1 temp=2") << 1;
        // The first line is noise and is counted as such, not as partial, so the expected partial
        // count is 0.
        QTest::newRow("boot noise, then a header")
            << QByteArray("\xff\xfe\x01 rst:0x1\ntime temp\n1 2\n") << QByteArray("time=1 temp=2") << 0;
        // The stream ends before a second line can confirm this one; it is dropped and counted.
        QTest::newRow("a line alone") << QByteArray("a:1") << QByteArray("") << 1;
    }
    void firstLineAfterConnect()
    {
        QFETCH(QByteArray, stream);
        for (const std::size_t chunk : {std::string::npos, std::size_t(1)}) {
            TTranscript sink;
            TLineParser parser(sink);
            sink.Parser = &parser;
            // "9 9" is complete and given; "8" has no end and is still waiting when the new
            // connection starts, where it must not be joined to the new stream's first bytes.
            parser.Feed("9 9\n8");  // the last connection's, with a line it did not finish
            // Takes out the line of the last connection, so that the transcript holds only what
            // came after the connect.
            sink.Text.clear();
            parser.Connected();
            // The same wrap as in TParsed: with npos the first piece is the whole stream and the
            // loop then ends. The casts are there because QByteArray's size is signed.
            for (std::size_t i = 0; i < std::size_t(stream.size()); i += chunk)
                parser.Feed(stream.toStdString().substr(i, chunk));
            parser.Finish();
            QTEST(QByteArray::fromStdString(sink.Text), "expected");
            QFETCH(int, partial);
            QCOMPARE(int(parser.Counts().PartialLines), partial + 1);  // and the last connection's "8"
        }
    }

    // A line held back keeps the time it came at.
    void heldLineKeepsItsStamp()
    {
        TTranscript sink;
        TLineParser parser(sink);
        sink.Parser = &parser;
        parser.Connected();
        // The line stamped 10 is handed on only once the line stamped 20 has confirmed it. With
        // the parser's current stamp in place of the line's own, the list would read 20, 20, 30.
        for (const auto &[stamp, line] : {std::pair{10, "a:1 b:2\n"}, {20, "a:3 b:4\n"}, {30, "a:5 b:6\n"}}) {
            parser.SetStamp(std::uint64_t(stamp));
            parser.Feed(line);
        }
        QCOMPARE(sink.Stamps, (std::vector<std::uint64_t>{10, 20, 30}));
    }
    // The most channels there are, whatever a stream names.
    void channelsStayBounded()
    {
        std::string flood;
        for (int i = 0; i < 10000; ++i)
            flood += "label" + std::to_string(i) + ":1\n";
        // One value under a new label on each of 10000 lines: the first MaxChannels labels get a
        // channel, one value and one ChannelNamed call each, and every later line counts once as
        // refused.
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
        // Ten million bytes without a line end. Only the line end fed afterwards closes the line,
        // so it counts once and not once per piece, and the 2 behind it is read normally.
        for (int i = 0; i < 1000; ++i)
            parser.Feed(piece);
        parser.Feed("\n2\n");
        QCOMPARE(sink.Text, std::string("#0=2"));
        QCOMPARE(int(parser.Counts().LongLines), 1);
    }

    void labels_data()
    {
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<bool>("isLabel");
        QTest::addColumn<QByteArray>("name");
        // An empty cut means that the name equals the label. For rows that are no label the name
        // is not compared.
        const auto row = [](const char *name, const QByteArray &label, bool isLabel, const QByteArray &cut = {}) {
            QTest::newRow(name) << label << isLabel << (cut.isNull() ? label : cut);
        };
        row("plain", "temp", true);
        // The literal is split in two because "C" is a hex digit and would otherwise be read as
        // part of the escape before it.
        row("UTF-8", "Temperatur_\xC2\xB0" "C", true);
        row("another script", "\xD0\xB4\xD0\xB0\xD1\x82\xD1\x87\xD0\xB8\xD0\xBA", true);
        row("underscore first", "_1", true);
        row("cut to 64", QByteArray(100, 'a'), true, QByteArray(64, 'a'));
        // Each character takes two bytes, so the name kept has 64 characters in 128 bytes. A cut
        // at 64 bytes would leave only 32.
        row("cut to 64 characters, not bytes", QByteArray::fromStdString(Repeat("\xC3\xA9", 70)), true,
            QByteArray::fromStdString(Repeat("\xC3\xA9", 64)));
        row("a digit first", "1a", false);
        row("a sign first", "-a", false);
        // The degree sign is fine inside a label, as in the UTF-8 row above, but a label cannot
        // start with it.
        row("a symbol first", "\xC2\xB0" "C", false);
        row("empty", "", false);
        row("stray byte", "\xFF" "ab", false);
        // C0 AF is "/" written in two bytes, which UTF-8 forbids, although a plain "/" is allowed
        // in a label.
        row("overlong form", "a\xC0\xAF", false);
        row("surrogate", "a\xED\xA0\x80", false);
        row("cut sequence", "a\xE2\x82", false);
        row("control character", "a\x1b", false);
        row("C1 control", "a\xC2\x85", false);
        row("replacement character", "a\xEF\xBF\xBD", false);
        // Blanks beyond ASCII do not separate tokens, so they would end up unseen inside a name;
        // the whole label is refused instead.
        row("no-break space", "a\xC2\xA0" "b", false);
        row("ideographic space", "a\xE3\x80\x80" "b", false);
    }
    void labels()
    {
        QFETCH(QByteArray, label);
        QFETCH(bool, isLabel);
        QCOMPARE(TLineParser::IsLabel(label.toStdString()), isLabel);
        // Reached through a labelled value: a channel of the cut name, or
        // a skipped token.
        TParsed parsed(label.toStdString() + ":1\n" + label.toStdString() + ":2\n");
        // Both lines carry the same label, so a good one makes one channel and not two. Whether a
        // bad one is skipped or dropped as noise, it makes none.
        QCOMPARE(parsed.Parser.Channels(), isLabel ? 1 : 0);
        if (isLabel)
            QTEST(QByteArray::fromStdString(parsed.Parser.Name(0)), "name");
    }

    // A number's own text, or its start before zeros that end the fraction,
    // stands in for the shortest text only where it is exactly what the
    // value would be written as.
    void shortestText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortest");
        // These stand as they are. The longest have 15 significant digits; zeros in front do not
        // count, so "0.0123456789012345" still fits.
        for (const char *text : {"0", "-0", "7", "-12", "12.345", "-0.5", "0.05", "0.012", "123456789012345",
                                 "12345678.1234567", "0.123456789012345", "0.0123456789012345"})
            QTest::newRow(text) << QString::fromLatin1(text) << QString::fromLatin1(text);
        // Zeros at the end of a fraction, and a point left bare, are cut off. They do not count as
        // digits either: "1.5000000000000000" is longer than 15 digits and still gives "1.5".
        const char *const trimmed[][2] = {{"1.50", "1.5"}, {"5.", "5"}, {"2.000", "2"}, {"-0.0", "-0"}, {"0.00", "0"},
                                          {"10.100", "10.1"}, {"0.0500", "0.05"}, {"1.5000000000000000", "1.5"}};
        for (const auto &[text, shortest] : trimmed)
            QTest::newRow(text) << QString::fromLatin1(text) << QString::fromLatin1(shortest);
        // An empty result means that the own text cannot be used and the value has to be
        // formatted. That covers other spellings such as "+7" and "07", more than 15 digits, small
        // values from "0.005" down, and texts that are no number.
        for (const char *text : {"+7", "07", ".5", "0.005", "0.0005", "0.00050", "1e3", "1234567890123456",
                                 "0.1234567890123456", "0x10", "nan", "inf", "-", "1.2.3", "12345678.12345678"})
            QTest::newRow(text) << QString::fromLatin1(text) << QString();
    }
    void shortestText()
    {
        QFETCH(QString, text);
        const std::string token = text.toStdString();
        QTEST(QString::fromStdString(std::string(TLineParser::ShortestText(token))), "shortest");
        // The same through lines, where the splitter reads the number.
        struct TTexts : Kymoplot::TLineSink {
            // Keeps the text of the first value of each line, copied out of the view during the
            // call.
            QStringList Texts;
            void ChannelNamed(int, const std::string &) override {}
            void LineParsed(std::span<const TLineValue> values) override
            {
                Texts += QString::fromStdString(std::string(values[0].Text));
            }
        } sink;
        TLineParser parser(sink);
        // The token is sent once behind a label and once as a bare column, since both ways have to
        // give the same text.
        parser.Feed("v:" + token + "\n" + token + " 1\n");
        parser.Finish();
        double value;
        // Tokens such as "-" and "1.2.3" are no numbers and give no such pair of texts, so the
        // lines are checked only for the others. The size is compared before the two entries are
        // indexed.
        if (TLineParser::ParseNumber(token, value)) {
            QCOMPARE(sink.Texts.size(), 2);
            QTEST(sink.Texts[0], "shortest");
            QTEST(sink.Texts[1], "shortest");
        }
    }
    // Wherever the own text is taken, it is what FormatValue writes: random
    // decimals of every length and scale.
    void shortestTextAgreesWithFormatValue()
    {
        std::mt19937_64 random(11);
        int taken = 0;
        for (int i = 0; i < 200000; ++i) {
            const int digits = int(random() % 18) + 1;
            // Up to 18 digits, some beyond the 15 that can be taken, so both outcomes occur. The
            // digits are the front part of a random number below 10^18.
            std::string text = std::to_string(random() % 1000000000000000000ull).substr(0, std::size_t(digits));
            // The point may fall anywhere, including in front (then "0." is added) and behind the
            // last digit (then there is none). "1234" with point 2 becomes "12.34"; with a sign
            // and two zeros added it is "-12.3400", and its shortest text has to be "-12.34".
            const std::size_t point = random() % (text.size() + 1);
            if (point < text.size())
                text.insert(point, point == 0 ? "0." : ".");
            if (random() % 2)
                text = std::string("-").append(text);  // insert(0, ...) trips GCC 12's -Wrestrict
            // Only behind a point: zeros added to a whole number would change its value.
            if (random() % 4 == 0 && text.find('.') != std::string::npos)
                text.append(std::size_t(random() % 3 + 1), '0');
            const std::string_view shortest = TLineParser::ShortestText(text);
            if (shortest.empty())
                continue;
            ++taken;
            double value;
            QVERIFY(TLineParser::ParseNumber(text, value));
            char written[Kymoline::ValueTextSize];
            const int length = Kymoline::FormatValue(value, written);
            QCOMPARE(std::string_view(written, std::size_t(length)), shortest);
        }
        // Texts that are not taken are passed over above, so without this floor a ShortestText
        // that always returned nothing would pass.
        QVERIFY(taken > 50000);
    }

    // A message's unlabelled values take its topic's name, the topic cut
    // before a column's suffix is added.
    void topics()
    {
        TTranscript sink;
        TLineParser parser(sink);
        sink.Parser = &parser;
        parser.ParseMessage("5", "sensors/a");
        // The first column takes the bare topic, later ones add their column number counted from
        // 1, so the second is "t[2]". The "3" on the next line is a first column again.
        parser.ParseMessage("1 2\n3", "t");
        // In this grammar a label is used as it is, without the topic in front.
        parser.ParseMessage("x:9", "t");
        parser.ParseMessage("6", "sensors/a");
        // The word keeps its column, so 3 becomes "t[3]" and not "t[2]".
        parser.ParseMessage("1 w 3", "t");
        parser.ParseMessage("\x01\x02", "t");  // noise, a message of its own
        // Kept, although it follows noise: each message stands alone, while on a stream a bare
        // value after a noise line is dropped.
        parser.ParseMessage("7", "t");
        QCOMPARE(sink.Text, std::string("sensors/a=5 | t=1 t[2]=2 | t=3 | x=9 | sensors/a=6 | t=1 t[3]=3 | t=7"));
        // "sensors/a", "t", "t[2]", "x" and "t[3]"; topics that come again find their channels.
        QCOMPARE(parser.Channels(), 5);

        const std::string topic = "lab/bench/" + std::string(62, 'q');  // 72 characters
        parser.ParseMessage("1 2 3", topic);
        const std::string cut = topic.substr(0, TLineParser::MaxLabelChars);
        QCOMPARE(parser.Channels(), 8);
        QCOMPARE(parser.Name(5), cut);
        // The suffix comes after the cut, so this name is longer than MaxLabelChars. Cutting last
        // would remove the suffix and leave the three columns with the same name.
        QCOMPARE(parser.Name(6), cut + "[2]");
        QCOMPARE(parser.Name(7), cut + "[3]");
    }

    // Labels refused for want of a channel are named, the first few.
    void refusedNames()
    {
        std::string stream;
        for (int i = 0; i < 80; ++i)
            stream.append("c").append(std::to_string(i)).append(":1\n");
        TParsed parsed(stream + "c70:2\n");
        // c0 to c63 take the 64 channels. The 16 labels from c64 to c79 are refused once each, and
        // the extra c70 makes 17, so the count goes by value and not by name.
        QCOMPARE(int(parsed.Parser.Counts().Refused), 17);
        // The list holds eight different names in the order they were first refused: c70 is in it
        // once although refused twice, and c72 and later ones are only counted.
        QCOMPARE(parsed.Parser.RefusedNames(),
                 (std::vector<std::string>{"c64", "c65", "c66", "c67", "c68", "c69", "c70", "c71"}));
    }
};

// Q_OBJECT is used in a source file here, so the code moc generates has to be included below,
// after the class is complete.
QTEST_APPLESS_MAIN(TestLineParser)
#include "tst_lineparser.moc"
