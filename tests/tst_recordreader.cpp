// Reading a record back: rows in any split of the bytes, every way a file
// can fail to be a record named by its line, and a round trip through the
// recorder that gives back every value bit for bit.
#include "RecordReader.h"
#include "Recorder.h"

#include <QTemporaryDir>
#include <QTest>
#include <bit>
#include <charconv>
#include <cmath>

using namespace Kymoplot;

namespace {

// Holds the outcome of one reading. Rows keeps what came before a failure, and Error stays empty
// when the reader got to End, so an empty Error tells a caller that the whole text was read.
struct TRead {
    QStringList Rows;  // "time|channel|value" ("time|source|channel|value"), "^" after a re-based time
    QString Error;
};

// The shortest text that reads back as value (signed zero kept).
QString Text(double value)
{
    // The shortest form of a double takes at most 24 characters, as in -1.7976931348623157e+308,
    // so 32 are enough and the result's error code is not looked at. No zero byte ends the text,
    // so its length comes from written.ptr.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, written.ptr - text);
}

// Reads text handed over in pieces of `piece` bytes (0: at once).
TRead Read(const QByteArray &text, int piece)
{
    TRecordReader reader;
    TRead read;
    TRecordRow row;
    qsizetype at = 0;
    // Only End and Error leave this loop. Bytes are handed over just when the reader answers More,
    // so several rows may come out between two pieces. A reader that went on answering More after
    // Finish would keep the test here forever.
    for (;;) {
        switch (reader.Next(row)) {
        case TRecordReader::TResult::Row:
            // All the texts go into one arg call, which fills the places in a single pass, so a
            // name that itself holds %1 stays as it is. An empty source drops its field together
            // with the bar: 1|a|2, but 1|lab|a|2.
            read.Rows << QStringLiteral("%1|%2%3|%4%5")
                             .arg(Text(row.Time),
                                  row.Source.empty() ? QString()
                                                     : QString::fromUtf8(row.Source.data(), qsizetype(row.Source.size())) + '|',
                                  QString::fromUtf8(row.Channel.data(), qsizetype(row.Channel.size())), Text(row.Value),
                                  row.Rebased ? QStringLiteral("^") : QString());
            continue;
        case TRecordReader::TResult::More: {
            // The last piece is cut to what is left: 10 bytes in pieces of 7 go over as 7 and 3.
            const qsizetype n = piece > 0 ? std::min<qsizetype>(piece, text.size() - at) : text.size() - at;
            reader.Append(std::string_view(text.constData() + at, std::size_t(n)));
            at += n;
            // Finish follows the last piece at once, so the reader knows the text is over before
            // it is asked again. For an empty text the first More appends nothing and finishes.
            if (at == text.size())
                reader.Finish();
            continue;
        }
        case TRecordReader::TResult::End:
            return read;
        case TRecordReader::TResult::Error:
            read.Error = QString::fromStdString(reader.Error());
            return read;
        }
    }
}

const QByteArray Head = "time,channel,value\n";
const QByteArray SourcesHead = "time,source,channel,value\n";

}  // namespace

// Qt Test runs rows and errors once for each entry of the table that the slot with _data after its
// name fills. Both go through Read with several piece sizes and expect one result for all of them.
// The round trips and checkFile work on real files in a temporary directory instead.
class TestRecordReader : public QObject {
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("rows");
        // The header has no line end here, so only Finish can tell the reader that this line is
        // complete.
        QTest::newRow("header only") << QByteArray("time,channel,value") << QStringList();
        QTest::newRow("plain") << Head + "0.000005,0,1\n1.234567,a,-0.1\n"
                               << QStringList{"5e-06|0|1", "1.234567|a|-0.1"};
        QTest::newRow("no last line end") << Head + "1,a,2" << QStringList{"1|a|2"};
        // In pieces of 1 and 2 bytes the three-byte mark itself arrives split, so it has to be
        // recognised across calls to Append.
        QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + Head + "1,a,2\n" << QStringList{"1|a|2"};
        QTest::newRow("CR LF") << QByteArray("time,channel,value\r\n1,a,2\r\n3,b,4\r\n")
                               << QStringList{"1|a|2", "3|b|4"};
        QTest::newRow("blank lines") << Head + "\n1,a,2\n\n\n" << QStringList{"1|a|2"};
        // A value may be nan or infinite. The last row's time falls from 1 to -2.5, so it is
        // shifted by 3.5 to go on at 1 and carries the mark, while its value keeps the sign of
        // zero.
        QTest::newRow("not numbers") << Head + "1,a,nan\n1,a,inf\n1,a,-inf\n1,a,1e+300\n-2.5,a,-0\n"
                                     << QStringList{"1|a|nan", "1|a|inf", "1|a|-inf", "1|a|1e+300",
                                                    "1|a|-0^"};
        // In the file the first name is "a,b ""c""": each doubled quote gives one, and neither the
        // comma nor the line end inside quotes splits a row. Quotes that were not needed, as
        // around z, are dropped too.
        QTest::newRow("quoted names") << Head + "1,\"a,b \"\"c\"\"\",2\n2,\"x\ny\",3\n3,\"z\",4\n"
                                      << QStringList{"1|a,b \"c\"|2", "2|x\ny|3", "3|z|4"};
        // Two runs appended to one file: the second goes on where the first ended.
        QTest::newRow("sources") << SourcesHead + "1,ttyUSB0,temp,2\n1.5,lab/temp,temp,3\n"
                                 << QStringList{"1|ttyUSB0|temp|2", "1.5|lab/temp|temp|3"};
        QTest::newRow("sources quoted") << SourcesHead + "1,\"a,\"\"b\"\"\",\"c,d\",2\n"
                                        << QStringList{"1|a,\"b\"|c,d|2"};
        // The time falls from 6 to 0.5, so 5.5 is added from there on: 0.5 gives 6 and 1.5 gives
        // 7. Only the row where the shift changes is marked, and an equal time, as in the last
        // row, is no step back.
        QTest::newRow("two runs") << Head + "5,a,1\n6,a,2\n0.5,a,3\n1.5,a,4\n1.5,a,5\n"
                                  << QStringList{"5|a|1", "6|a|2", "6|a|3^", "7|a|4", "7|a|5"};
    }
    void rows()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, rows);
        // Size 0 hands over the whole text, and size 1 cuts between any two bytes, so also inside
        // names, numbers and the CR LF pair.
        for (const int piece : {0, 1, 2, 3, 7, 64}) {
            const TRead read = Read(text, piece);
            // The error is checked before the rows, so a failed reading shows its message and not
            // just a list that is too short.
            QVERIFY2(read.Error.isEmpty(), qPrintable(read.Error));
            QCOMPARE(read.Rows, rows);
        }
    }

    void errors_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray()
                               << "line 1: the file is empty: a record begins with \"time,channel,value\"";
        QTest::newRow("other CSV") << QByteArray("t,a,b\n1,2,3\n")
                                   << "line 1: not a record: it begins \"t,a,b\", where a record's header "
                                      "\"time,channel,value\" stands";
        // The length is given because the text holds zero bytes, where a plain literal would end.
        // The message quotes the first line only, up to the CR, and shows the byte 0x89 as a
        // question mark.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                << "line 1: not a record: it begins \"?PNG\", where a record's header "
                                   "\"time,channel,value\" stands";
        QTest::newRow("lines of text") << QByteArray("a:1 b:2\n")
                                       << "line 1: not a record: it begins \"a:1 b:2\", where a record's header "
                                          "\"time,channel,value\" stands";
        QTest::newRow("one field") << Head + "1,a,2\n12\n" << "line 3: expected time,channel,value, found one field";
        QTest::newRow("two fields") << Head + "1,a\n" << "line 2: expected time,channel,value, found two fields";
        QTest::newRow("four fields") << Head + "1,a,2,3\n" << "line 2: expected time,channel,value, found more fields";
        QTest::newRow("time a word") << Head + "noon,a,2\n" << "line 2: the time \"noon\" is not a number";
        QTest::newRow("time empty") << Head + ",a,2\n" << "line 2: the time \"\" is not a number";
        // Unlike a value, a time must be finite. 1e999 in the next entry has the form of a number
        // but does not fit a double, so it gets a message of its own.
        QTest::newRow("time infinite") << Head + "inf,a,2\n" << "line 2: the time \"inf\" is not finite";
        QTest::newRow("time too large") << Head + "1e999,a,2\n" << "line 2: the time \"1e999\" is out of range";
        QTest::newRow("value a word") << Head + "1,a,high\n" << "line 2: the value \"high\" is not a number";
        QTest::newRow("value with spaces") << Head + "1,a, 2\n" << "line 2: the value \" 2\" is not a number";
        QTest::newRow("no channel") << Head + "1,,2\n" << "line 2: the channel has no name";
        QTest::newRow("quote left open") << Head + "1,\"a,2\n" << "line 2: the channel's quote is not closed";
        QTest::newRow("text after the quote") << Head + "1,\"a\"b,2\n"
                                              << "line 2: expected a comma after the channel's closing quote";
        // Line ends inside a quoted name count: the error is on the file's line 5.
        QTest::newRow("after a name of three lines") << Head + "1,\"a\nb\nc\",2\n1,a,x\n"
                                                     << "line 5: the value \"x\" is not a number";
        // The limit is 65536 bytes and the value alone has 70000. In small pieces the row passes
        // the limit long before its line end arrives.
        QTest::newRow("long row") << Head + "1,a," + QByteArray(70000, '1') + "\n"
                                  << "line 2: a row longer than 64 KiB: not a record";
        QTest::newRow("sources: three fields") << SourcesHead + "1,s,a\n"
                                               << "line 2: expected time,source,channel,value, found three fields";
        QTest::newRow("sources: two fields") << SourcesHead + "1,s\n"
                                             << "line 2: expected time,source,channel,value, found two fields";
        QTest::newRow("sources: quote left open") << SourcesHead + "1,\"s,a,2\n"
                                                  << "line 2: the source's quote is not closed";
        QTest::newRow("sources: five fields") << SourcesHead + "1,s,a,2,3\n"
                                              << "line 2: expected time,source,channel,value, found more fields";
        QTest::newRow("control bytes shown") << Head + "1,a,\x01\x02\n" << "line 2: the value \"??\" is not a number";
    }
    void errors()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        // The line number and the quoted text must not depend on where the bytes were cut. Only
        // the error is compared here, not the rows read before it.
        for (const int piece : {0, 1, 5}) {
            const TRead read = Read(text, piece);
            QCOMPARE(read.Error, error);
        }
    }

    // What the recorder writes reads back as the same names and the same
    // doubles, bit for bit (signed zero, the least subnormal, NaN), and the
    // same times, both as microseconds and as a device's seconds.
    void recorderRoundTrip()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("r.csv")).toStdString();
        const double values[] = {0.1, -0, 1e-300, 4.9e-324, 1.7976931348623157e308, -12345678.25, HUGE_VAL, std::nan("")};
        // The comma, the quotes and the line end force quoting, the fifth name is a two-byte UTF-8
        // letter, and "7" looks like a channel number but must come back as a name.
        const std::string names[] = {"a", "a,b", "say \"hi\"", "line\nend", "\xce\xbc", "7"};
        {
            TRecorder recorder;
            QVERIFY(recorder.Open(path));
            for (int i = 0; i < int(std::size(names)); ++i)
                recorder.Name(i, names[i]);
            // Eight values go round six names, so the first two names get a second row. The times
            // rise from 0 to 3.000003 and then from 10.4 to 10.7, so reading back shifts none of
            // them.
            for (int i = 0; i < int(std::size(values)); ++i) {
                const TLineValue value{i % int(std::size(names)), values[i]};
                if (i < 4)
                    recorder.Write(std::uint64_t(1000001 * i), std::span(&value, 1));
                else
                    recorder.WriteAt(10 + 0.1 * i, std::span(&value, 1));
            }
            // The recorder is closed before the file is read, so that the checks below see every
            // row.
            QVERIFY(recorder.Close());
        }
        QCOMPARE(CheckRecordFile(path), std::string());
        TRecordReader reader;
        QFile file(QString::fromStdString(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        reader.Append(std::string_view(text.constData(), std::size_t(text.size())));
        reader.Finish();
        TRecordRow row;
        for (int i = 0; i < int(std::size(values)); ++i) {
            QCOMPARE(reader.Next(row), TRecordReader::TResult::Row);
            QCOMPARE(std::string(row.Channel), names[i % std::size(names)]);
            // QCOMPARE takes doubles that are nearly equal as equal, so the bits are compared. NaN
            // is the exception, because its text does not carry its exact bits.
            QVERIFY2(std::bit_cast<std::uint64_t>(row.Value) == std::bit_cast<std::uint64_t>(values[i]) ||
                         (std::isnan(row.Value) && std::isnan(values[i])),
                     qPrintable(Text(row.Value)));
            // The expected time is worked out by the same expression as the one written, so == can
            // ask for the very same double.
            const double time = i < 4 ? double(1000001 * i) / 1e6 : 10 + 0.1 * i;
            QVERIFY2(row.Time == time, qPrintable(Text(row.Time)));
        }
        QCOMPARE(reader.Next(row), TRecordReader::TResult::End);
    }

    // A record of several sources keeps each row's source, however it is
    // spelled; rows of one shape are never appended to a record of the other.
    void sourcesRoundTrip()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("r.csv")).toStdString();
        {
            TRecorder recorder;
            QVERIFY(recorder.Open(path, true));
            recorder.Name(0, "temp", "ttyUSB0");
            recorder.Name(1, "temp", "a,\"b\"");
            const TLineValue values[] = {{0, 1.5}, {1, -2}, {2, 3}};  // channel 2 has no name
            recorder.Write(1000000, values);
            QVERIFY(recorder.Close());
        }
        QCOMPARE(CheckRecordFile(path), std::string());
        QFile file(QString::fromStdString(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Channel 2 was never named, so its row has an empty source and its number as the channel:
        // 1|2|3 is time 1, channel 2, value 3.
        QCOMPARE(Read(file.readAll(), 3).Rows, (QStringList{"1|ttyUSB0|temp|1.5", "1|a,\"b\"|temp|-2", "1|2|3"}));

        // Opening without sources must fail on this file: a row of three fields under the header
        // of four would later be refused by the reader.
        TRecorder oneSource;
        QVERIFY(!oneSource.Open(path, false));
        QCOMPARE(oneSource.Error(), "cannot record to " + path +
                                        ": it is a record of several sources, and these rows have none");
        TRecorder again;
        QVERIFY(again.Open(path, true));  // the same shape appends
        QVERIFY(again.Close());
    }

    void checkFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Head + "1,a,2\n1,a,oops\n");
        file.close();
        QCOMPARE(QString::fromStdString(CheckRecordFile(path.toStdString())),
                 path + ": line 3: the value \"oops\" is not a number");
        const QString missing = dir.filePath(QStringLiteral("missing.csv"));
        QCOMPARE(QString::fromStdString(CheckRecordFile(missing.toStdString())),
                 "cannot open " + missing + ": No such file or directory");
        // A directory can be opened but not read, so the message differs from the one for a
        // missing file. The words after the last colon are the system's own.
        QCOMPARE(QString::fromStdString(CheckRecordFile(dir.path().toStdString())),
                 "cannot read " + dir.path() + ": Is a directory");
    }
};

QTEST_GUILESS_MAIN(TestRecordReader)
#include "tst_recordreader.moc"
