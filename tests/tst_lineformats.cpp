// The formats kymoplot knows besides its own grammar (Teleplot, JSON lines,
// InfluxDB line protocol), on tables of lines: what each line gives, and
// what is skipped, dropped or shown as text. Rows marked "teleplot:",
// "line-protocol:" and "JSONTestSuite:" are cases of those projects' own
// parser tests, kept where their result is a channel and its values.
#include "LineParser.h"
#include "LineText.h"

#include <QTest>
#include <charconv>
#include <string>

using Kymoplot::TLineFormat;
using Kymoplot::TLineParser;
using Kymoplot::TLineValue;

// QTest tables keep their columns as QVariant, so the format's type has to be known to QMetaType
// before addColumn and QFETCH can use it. The macro specialises a Qt template and so stands at
// global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(TLineFormat)

namespace {

// What the parser hands on, as text: "name=value" per value, "@time" after
// a value that has a time of its own or its line's, "!" after a value not to
// be drawn; "[unit]" after a unit given, "clr:name" where a trace starts
// anew, "'text'" for a text line; lines apart by " | ".
class TTranscript : public Kymoplot::TLineSink {
public:
    // Set after construction, since the parser itself takes the sink in its constructor. The
    // callbacks below read names and the line's time through it, so it must point to the parser
    // before the first line is fed.
    const TLineParser *Parser = nullptr;
    std::string Text;

    void ChannelNamed(int, const std::string &) override {}
    void LineParsed(std::span<const TLineValue> values) override
    {
        // Called once per line, not per value: values of one line are set apart by a blank,
        // separate callbacks by " | ".
        Next();
        for (std::size_t i = 0; i < values.size(); ++i) {
            const TLineValue &value = values[i];
            if (i > 0)
                Text += ' ';
            const std::string &name = Parser->Name(value.Channel);
            // A channel known only by its position shows as its index from 0, so the first column
            // is "#0".
            if (name.empty())
                Text.append("#").append(std::to_string(value.Channel));
            else
                Text += name;
            Text.append("=").append(Number(value.Value));
            // NaN stands for "no time". A value's own time goes before the line's, which is how
            // several Teleplot samples in one line each get a different "@".
            const double time = std::isnan(value.Time) ? Parser->LineTime() : value.Time;
            if (!std::isnan(time))
                Text += '@' + Number(time);
            if (!value.Plot)
                Text += '!';
            // A value's text (which a record copies) must still be its own.
            double read = 0;
            // An empty text is accepted. A text that is given must read back as exactly the value;
            // otherwise the mark written here makes the transcript differ from what the row
            // expects.
            if (!value.Text.empty() && !(Kymoplot::ReadNumber(value.Text, read) && read == value.Value))
                Text += "(text " + std::string(value.Text) + ")";
        }
    }
    void ChannelUnit(int channel, const std::string &unit) override
    {
        // A unit is an entry of its own and comes before the values of the line that brought it,
        // as in "a[V] | a=6@2!".
        Next();
        Text += Parser->Name(channel) + '[' + unit + ']';
    }
    void ChannelCleared(int channel) override
    {
        Next();
        Text += "clr:" + Parser->Name(channel);
    }
    void TextLine(std::string_view text) override
    {
        Next();
        Text += '\'' + std::string(text) + '\'';
    }

private:
    void Next()
    {
        // No separator before the first entry, so a test that clears Text between two steps starts
        // again with a clean transcript.
        if (!Text.empty())
            Text += " | ";
    }
    static std::string Number(double value)
    {
        // The shortest form that reads back as the same double takes at most 24 characters, so 32
        // are enough and the error code need not be looked at.
        char number[32];
        return std::string(number, std::to_chars(number, number + sizeof number, value).ptr);
    }
};

// Parses one whole stream in a single Feed. Sink is declared before Parser because the parser is
// constructed with it, and Sink.Parser points back into the same object, so a TParsed must stay
// where it was built.
struct TParsed {
    TTranscript Sink;
    TLineParser Parser{Sink};
    TParsed(TLineFormat format, const std::string &stream, std::string_view jsonTime = {})
    {
        Sink.Parser = &Parser;
        Parser.SetFormat(format);
        // An empty key means that no time key is set. The 1000 is the number of the key's units in
        // a second: 1500 becomes 1.5.
        if (!jsonTime.empty())
            Parser.SetJsonTime(std::string(jsonTime), 1000);
        Parser.Feed(stream);
        // Ends the last line, which many rows leave without a line end.
        Parser.Finish();
    }
};

}  // namespace

// Qt Test runs a slot once for each row of the slot with the same name and "_data", and once if
// there is no such slot.
class TestLineFormats : public QObject {
    Q_OBJECT

private slots:
    // Each table: the format the parser is set to, the stream, what it hands
    // on, and the lines skipped (or samples), dropped as bad and taken as text.
    void formats_data()
    {
        // The order and types of these columns must match what the row helper streams in, and the
        // names must match those in QFETCH.
        QTest::addColumn<TLineFormat>("format");
        QTest::addColumn<QString>("stream");
        QTest::addColumn<QString>("transcript");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("bad");
        QTest::addColumn<int>("text");
        const TLineFormat tp = TLineFormat::Teleplot, json = TLineFormat::Json, influx = TLineFormat::Influx;
        const TLineFormat any = TLineFormat::Auto;
        // The counts default to 0, so a row that leaves them out still asserts that nothing was
        // skipped, dropped as bad or taken as text.
        const auto row = [](const char *name, TLineFormat format, const char *stream, const char *transcript,
                            int skipped = 0, int bad = 0, int text = 0) {
            QTest::newRow(name) << format << QString::fromUtf8(stream) << QString::fromUtf8(transcript) << skipped
                                << bad << text;
        };

        // Teleplot: a ">" line on a stream; values in ms of the device's clock.
        row("teleplot: name:value", tp, ">a:12.5\n", "a=12.5");
        row("teleplot: name:timestamp:value in ms", tp, ">a:1500:3\n", "a=3@1.5");
        // Samples split at ";" arrive as several values of one channel in one callback, hence
        // blanks between them and not " | ".
        row("teleplot: several samples", tp, ">a:1000:1;2000:2;3000:3\n", "a=1@1 a=2@2 a=3@3");
        row("teleplot: several lines", tp, ">a:1000:1\n>b:1000:2\n>a:2000:3\n", "a=1@1 | b=2@1 | a=3@2");
        // The bytes C2 A7 are the section sign that parts value and unit. The second line changes
        // the unit from m/s to V, so a unit entry comes again; its "np" flag gives the "!".
        row("teleplot: unit taken off the value", tp, ">a:1000:5\xC2\xA7m/s\n>a:2000:6\xC2\xA7V|np\n",
            "a[m/s] | a=5@1 | a[V] | a=6@2!");
        // A flag holds for each sample of its line. The clear is handed on before the line's
        // value, so 9 is the first point of the new trace.
        row("teleplot: np, then clr", tp, ">a:1000:1;2000:2|np\n>a:3000:9|clr\n", "a=1@1! a=2@2! | clr:a | a=9@3");
        row("teleplot: xy is no series", tp, ">p:1:2:3000|xy\n>p:5:6|xy\n", "", 2);
        row("teleplot: t flag is text values", tp, ">state:1000:Turned On|t\n", "", 1);
        row("teleplot: widget label not in the name", tp, ">a,chart1:1000:1\n", "a=1@1");
        // An empty or purely numeric name makes the line a log. The number in front, 2000, is not
        // part of the text handed on.
        row("teleplot: logs", tp, ">:hello\n>2000:world\n", "'hello' | 'world'", 0, 0, 2);
        row("teleplot: plain lines are logs on a stream", tp, "plain text\n>a:1000:4\n", "'plain text' | a=4@1", 0, 0,
            1);
        // Eleven lines: the first two are logs, ">a:1|" is a value with an empty flag list, and
        // the other eight make up the 8 skipped.
        row("teleplot: garbage never throws", tp, ">:\n>::\n>a:\n>a:;;;\n>|\n>\n>a:b:c:d:e\n>JPG|\n>a:1|\n>\xC2\xA7\n>a:\xC2\xA7|\n",
            "'' | ':' | a=1", 8, 0, 2);
        row("teleplot: xyz and 3D lines are no series", tp, ">p:1:2:3:4000|xyz\n>3D|box:2000:S:cube\n", "", 2);
        row("teleplot: flags unknown are ignored", tp, ">a:1|g,np\n", "a=1!");
        // Only the sample "x" is lost and counted; its neighbours in the same line still come
        // through.
        row("teleplot: a sample not a number is counted", tp, ">a:1;x;3\n", "a=1 a=3", 1);
        row("samples that go back in time stand as sent", tp, ">a:2000:1;1000:2\n", "a=1@2 a=2@1");

        // JSON lines.
        row("json: nested keys and arrays", json, "{\"t\": 1.5, \"imu\": {\"ax\": 0.1, \"ay\": [1, 2]}}",
            "t=1.5 imu/ax=0.1 imu/ay[0]=1 imu/ay[1]=2");
        // Booleans become 1 and 0. Strings and null are valid JSON that cannot be drawn, so they
        // are passed over without being counted as skipped.
        row("json: booleans, strings and null", json, "{\"on\": true, \"off\": false, \"id\": \"dev1\", \"n\": null}",
            "on=1 off=0");
        row("json: arrays of objects", json, "{\"a\": [{\"x\": 1}, {\"x\": 2, \"y\": [[3]]}]}",
            "a[0]/x=1 a[1]/x=2 a[1]/y[0][0]=3");
        // Escapes are resolved before the name is made, so a key with an escaped slash is spelled
        // like a nested key.
        row("json: escapes in keys", json, "{\"a\\/b\": 1, \"\\u00e9t\\u00e9\": 2, \"q\\\"\": 3}", "a/b=1 \xC3\xA9t\xC3\xA9=2 q\"=3");
        // Only the member with the unusable key is lost, and counted as skipped; the rest of the
        // object is still read.
        row("json: a key with a control character names nothing", json, "{\"a\\u0001\": 1, \"b\": 2}", "b=2", 1);
        row("json: an empty key names nothing", json, "{\"\": 1, \"b\": 2}", "b=2", 1);
        row("json: the same key twice gives two values", json, "{\"a\": 1, \"a\": 2}", "a=1 a=2");
        row("json: a line per object, blank lines between", json, "{\"a\":1}\n\n  \n{\"a\":2}\r\n", "a=1 | a=2");
        row("json: an empty object gives nothing", json, "{}\n", "");
        row("JSONTestSuite: y_number_negative_zero", json, "{\"v\": [-0]}", "v[0]=-0");
        row("JSONTestSuite: y_number_real_capital_e", json, "{\"v\": [1E22]}", "v[0]=1e+22");
        row("JSONTestSuite: y_number_real_neg_exp", json, "{\"v\": [1e-2]}", "v[0]=0.01");
        row("JSONTestSuite: y_structure_whitespace_array", json, "{\"v\" :\t[ 1 , 2 ] }", "v[0]=1 v[1]=2");
        // The two escapes are halves of one character and must be joined into a single four-byte
        // UTF-8 sequence.
        row("JSONTestSuite: y_string_unicode_surrogates", json, "{\"\\ud83d\\ude00\": 1}", "\xF0\x9F\x98\x80=1");
        // "id" has a good value before the error, yet nothing of it is handed on: a line is given
        // whole or counted as bad.
        row("JSONTestSuite: n_object_trailing_comma", json, "{\"id\": 0,}", "", 0, 1);
        row("JSONTestSuite: n_object_unquoted_key", json, "{a: 1}", "", 0, 1);
        row("JSONTestSuite: n_structure_unclosed_object", json, "{\"a\": 1", "", 0, 1);
        row("JSONTestSuite: n_number_plus_sign", json, "{\"v\": +1}", "", 0, 1);
        // JSON's number syntax is narrower than that of the plain line grammar, which does accept
        // hex, "5." and nan.
        row("JSONTestSuite: n_number_leading_zero", json, "{\"v\": 012}", "", 0, 1);
        row("JSONTestSuite: n_number_hex", json, "{\"v\": 0x1}", "", 0, 1);
        row("JSONTestSuite: n_number_point_alone", json, "{\"v\": 1.}", "", 0, 1);
        row("JSONTestSuite: n_number_infinity", json, "{\"v\": Infinity}", "", 0, 1);
        row("JSONTestSuite: n_number_NaN", json, "{\"v\": NaN}", "", 0, 1);
        row("JSONTestSuite: n_string_single_quote", json, "{'a': 1}", "", 0, 1);
        row("JSONTestSuite: n_string_unescaped_tab", json, "{\"a\tb\": 1}", "", 0, 1);
        row("JSONTestSuite: n_string_bad_escape", json, "{\"\\x\": 1}", "", 0, 1);
        row("JSONTestSuite: n_structure_trailing_garbage", json, "{\"a\": 1} x", "", 0, 1);
        row("JSONTestSuite: n_incomplete_true", json, "{\"a\": tru}", "", 0, 1);
        row("a top-level array is not an object a line", json, "[1, 2]", "", 0, 1);
        // On a stream the line end closes the object, so each half counts as a bad line, and "a",
        // complete in the first half, is not given either.
        row("json: a line cut in half gives nothing of it", json, "{\"a\": 1, \"b\": {\"c\":\n2}}\n", "", 0, 2);
        // Seventy nested arrays inside an object. The string is a temporary, but it lives until
        // the call ends, and the row has copied it into a QString by then.
        row("json: nesting deeper than the limit is refused", json,
            (std::string(70, '[') + std::string(70, ']')).insert(0, "{\"a\":").append("}").c_str(), "", 0, 1);

        // InfluxDB line protocol.
        row("line-protocol: tags in the name", influx, "weather,loc=lab temp=21.5,hum=40i 1700000000000000000",
            "weather,loc=lab/temp=21.5@1.7e+09 weather,loc=lab/hum=40@1.7e+09");
        // The backslash escapes the separator and is dropped from the name; without it the blank
        // would end the measurement.
        row("line-protocol: escaped space in measurement", influx, "c\\ pu value=42", "c pu/value=42");
        row("line-protocol: escaped comma in measurement", influx, "c\\,pu value=42", "c,pu/value=42");
        row("line-protocol: escaped space in field key", influx, "cpu va\\ lue=42", "cpu/va lue=42");
        row("line-protocol: escaped comma in field key", influx, "cpu va\\,lue=42", "cpu/va,lue=42");
        row("line-protocol: escaped equals in field key", influx, "cpu va\\=lue=42", "cpu/va=lue=42");
        row("line-protocol: a backslash before a plain character stays", influx, "cpu va\\lue=42", "cpu/va\\lue=42");
        // The range is checked on the integer, not on the double. 18446744073709551615 rounds to
        // 2^64 as a double, the same double as the number in the next row, which is refused.
        row("line-protocol: uinteger at its largest", influx, "cpu value=18446744073709551615u",
            "cpu/value=18446744073709551616");
        row("line-protocol: uinteger beyond its largest", influx, "cpu value=18446744073709551616u", "", 0, 1);
        row("line-protocol: integer at its largest", influx, "cpu value=9223372036854775807i",
            "cpu/value=9223372036854775808");  // the nearest double
        row("line-protocol: integer beyond its largest", influx, "cpu value=9223372036854775808i", "", 0, 1);
        row("line-protocol: integer and uinteger", influx, "cpu value=42i\ncpu value=42u", "cpu/value=42 | cpu/value=42");
        // Zero is a time like others, distinct from a line without a timestamp, which shows no
        // "@".
        row("line-protocol: timestamp zero", influx, "cpu value=42 0\n", "cpu/value=42@0");
        row("line-protocol: negative timestamp", influx, "cpu value=42 -1500000000", "cpu/value=42@-1.5");
        row("line-protocol: bad lines among good ones", influx, "cpu value=42\ncpu value=invalid\ncpu value=43",
            "cpu/value=42 | cpu/value=43", 0, 1);
        // A string field is well formed, so the line gives nothing but counts neither as skipped
        // nor as bad.
        row("line-protocol: a string field is no value", influx, "cpu value=\"42\"", "", 0, 0);
        // Inside quotes the comma, the blank, "=" and an escaped quote belong to the string, so
        // the next field starts only at "v".
        row("line-protocol: strings beside numbers", influx, "cpu s=\"how\\\"dy, x=1\",v=2", "cpu/v=2");
        row("line-protocol: boolean", influx, "cpu value=true,b=F", "cpu/value=1 cpu/b=0");
        // No fields at all, tags without fields, and a tag with an empty value: three bad lines,
        // the last one in spite of its good field.
        row("line-protocol: no fields", influx, "cpu\ncpu,a=x,b=y\ncpu,a= v=1", "", 0, 3);
        row("line-protocol: several tags", influx, "cpu,cpu=cpu0,host=localhost value=42",
            "cpu,cpu=cpu0,host=localhost/value=42");
        row("line-protocol: escaped comma in a tag key", influx, "cpu,ho\\,st=localhost value=42",
            "cpu,ho,st=localhost/value=42");
        row("line-protocol: escaped space in a tag value", influx, "cpu,host=two\\ words value=42",
            "cpu,host=two words/value=42");
        row("line-protocol: comments and blank lines", influx, "# a comment\n\ncpu value=1\n", "cpu/value=1");
        // "a=1" was complete, but the missing field after the comma makes the whole line bad.
        row("line-protocol: trailing comma", influx, "cpu a=1,", "", 0, 1);
        row("line-protocol: nan is no float", influx, "cpu a=nan", "", 0, 1);

        // Each line by its look.
        row("auto: one line of each", any,
            "1 2\n{\"a\": 1}\nm f=2 3000000000\nx:4 y=5\n>tp:6\n",
            "#0=1 #1=2 | a=1 | m/f=2@3 | x=4 y=5 | tp=6");
        // Lines with "=" and commas can resemble line protocol. A first part such as "t=1" or
        // "ADC:" must not be taken for a measurement, or the names would become "ADC:/a" instead
        // of "a".
        row("auto: label=value lines stay the grammar's", any, "a=1 b=2\nt=1,u=2\nADC: a=1,b=2\n",
            "a=1 b=2 | t=1 u=2 | a=1 b=2", 1);  // "ADC:" names nothing
        // The change takes effect from the Teleplot line on: "1 2" before it is still read as
        // values, and a JSON object after it is still recognised.
        row("auto: after a Teleplot line, lines without > are text", any, "1 2\n>a:1\nBooting v1.2\n{\"b\": 2}\n",
            "#0=1 #1=2 | a=1 | 'Booting v1.2' | b=2", 0, 0, 1);
        // Neither a skipped ">" line nor a log counts as proof of Teleplot, so "a:1" is still read
        // as a value.
        row("auto: a stray > line does not make the rest text", any, ">\n>x\n>:hi\na:1\n", "'hi' | a=1", 2, 0, 1);
        row("auto: a broken JSON line is dropped", any, "{\"a\": 1\n", "", 0, 1);
        // Noise is sorted out before a format is tried, so neither line shows up among the bad,
        // skipped or text lines.
        row("auto: a line of noise is not read as any format", any, "{\"a\": 1, \"\x01\": 2}\nm f=\xFF\n", "", 0, 0);
    }

    void formats()
    {
        QFETCH(TLineFormat, format);
        QFETCH(QString, stream);
        QFETCH(QString, transcript);
        QFETCH(int, skipped);
        QFETCH(int, bad);
        QFETCH(int, text);
        const TParsed parsed(format, stream.toStdString());
        // Compared before the counts: QCOMPARE leaves the slot when it fails, and the transcript
        // tells more than a wrong number.
        QCOMPARE(QString::fromStdString(parsed.Sink.Text), transcript);
        const Kymoplot::TLineCounts &counts = parsed.Parser.Counts();
        QCOMPARE(int(counts.Skipped), skipped);
        QCOMPARE(int(counts.BadLines), bad);
        QCOMPARE(int(counts.TextLines), text);
    }

    // After a connect a point may have lost its start and still read as
    // one: it is kept only when the next point shows the same names.
    void pointAfterConnect()
    {
        TTranscript sink;
        TLineParser parser(sink);
        sink.Parser = &parser;
        parser.Connected();
        // "her temp=21" is held until the next line shows "weather" instead, then dropped as
        // partial. After the second connect, 24 is confirmed by 25 and kept, so the count stays at
        // 1.
        parser.Feed("her temp=21\nweather temp=22\nweather temp=23.5\n");
        parser.Connected();
        parser.Feed("weather temp=24\nweather temp=25\n");
        parser.Finish();
        QCOMPARE(sink.Text, std::string("weather/temp=22 | weather/temp=23.5 | weather/temp=24 | weather/temp=25"));
        QCOMPARE(int(parser.Counts().PartialLines), 1);
    }

    // In an MQTT message a format's names come under the topic, so that two
    // devices sending the same keys keep apart; a datagram's lines need no ">".
    void messages()
    {
        TTranscript sink;
        TLineParser parser(sink);
        sink.Parser = &parser;
        parser.ParseMessage("{\"ax\": 1}", "lab/imu1");
        parser.ParseMessage("{\"ax\": 2}", "lab/imu2");
        // Without a topic the names stay bare, and the lines of one message are each recognised by
        // their own look.
        parser.ParseMessage(">v:3\nm f=4");
        parser.SetFormat(TLineFormat::Teleplot);
        // "w:5" without ">" would be text on a stream set to Teleplot; in a message it is a value.
        parser.ParseMessage("w:5\n>w:6");
        QCOMPARE(sink.Text, std::string("lab/imu1/ax=1 | lab/imu2/ax=2 | v=3 | m/f=4 | w=5 | w=6"));

        // One object a message, written over several lines.
        parser.SetFormat(TLineFormat::Auto);
        // Only the transcript starts again; the parser keeps its channels.
        sink.Text.clear();
        parser.ParseMessage("{\n  \"ax\": 7,\r\n  \"ay\": [8]\n}\n", "lab/imu1");
        // Two objects on two lines are still two lines, even though a single object may spread
        // over several.
        parser.ParseMessage("{\"ax\": 9}\n{\"ax\": 10}\n", "lab/imu1");
        QCOMPARE(sink.Text, std::string("lab/imu1/ax=7 lab/imu1/ay[0]=8 | lab/imu1/ax=9 | lab/imu1/ax=10"));
    }

    // --json-time: the key's number is the line's time (here in ms), and no channel.
    void jsonTime()
    {
        // The second object lacks the key and the third has a string in it: both keep their value
        // and merely have no time.
        const TParsed parsed(TLineFormat::Auto, "{\"t\": 1500, \"v\": 1}\n{\"v\": 2}\n{\"t\": \"late\", \"v\": 3}\n", "t");
        QCOMPARE(parsed.Sink.Text, std::string("v=1@1.5 | v=2 | v=3"));
        QCOMPARE(parsed.Parser.Channels(), 1);
    }

    // A unit is handed on when it changes, not with every line.
    void unitsOnChange()
    {
        // The last line names no unit, which leaves mV standing and hands on nothing new.
        const TParsed parsed(TLineFormat::Auto, ">a:1\xC2\xA7V\n>a:2\xC2\xA7V\n>a:3\xC2\xA7mV\n>a:4\n");
        QCOMPARE(parsed.Sink.Text, std::string("a[V] | a=1 | a=2 | a[mV] | a=3 | a=4"));
    }
};

// Runs the slots without an application object, as none of them needs an event loop.
QTEST_APPLESS_MAIN(TestLineFormats)
#include "tst_lineformats.moc"
