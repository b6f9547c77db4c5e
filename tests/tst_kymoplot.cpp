// kymoplot's parts between a source and the screen: the record, the intake
// that waits for the chart rather than drop, and the window (legend, grid
// values, keys, status) on the picture it puts on the screen.
#include <kymoline/KymolineValueAxis.h>
#include "Intake.h"
#include "ElidedLabel.h"
#include "Legend.h"
#include "Pixels.h"
#include "PlotWindow.h"
#include "Recorder.h"
#include "SourceThread.h"
#include "TracePalette.h"
#include "WindowPicture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QUdpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <QLabel>
#include <QStatusBar>
#include <cmath>
#include <csignal>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Kymoplot;

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rows a feed holds, channel by channel, as text: "1,nan|2,3".
QString DrainRows(Kymoline::TKymolineFeed &feed, int channels)
{
    QStringList rows, row;
    feed.Drain(
        [&](int, double value) {
            row << (std::isnan(value) ? QStringLiteral("nan") : QString::number(value));
            if (row.size() == channels) {
                rows << row.join(QLatin1Char(','));
                row.clear();
            }
        },
        [](int, const QString &) {});
    return rows.join(QLatin1Char('|'));
}

const auto Start = TIntake::TClock::now();

}  // namespace

class TestKymoplot : public QObject {
    Q_OBJECT

private slots:
    void recordRows()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("record.csv"));
        TRecorder recorder;
        QVERIFY(recorder.Open(path.toStdString()));
        recorder.Name(1, "a,b \"c\"");
        const TLineValue values[] = {{0, 1}, {1, 23.64}, {2, std::nan("")}, {0, -0.1}, {2, 1e300}};
        recorder.Write(1234567, values);
        recorder.Write(5, std::span(values, 1));
        QVERIFY(recorder.Close());
        const QByteArray expected = "time,channel,value\n"
                                    "1.234567,0,1\n"
                                    "1.234567,\"a,b \"\"c\"\"\",23.64\n"
                                    "1.234567,2,nan\n"
                                    "1.234567,0,-0.1\n"
                                    "1.234567,2,1e+300\n"
                                    "0.000005,0,1\n";
        QCOMPARE(ReadAll(path), expected);

        // Appended to, never overwritten, and with one header.
        QVERIFY(recorder.Open(path.toStdString()));
        recorder.Write(2000000, std::span(values, 1));
        QVERIFY(recorder.Close());
        QCOMPARE(ReadAll(path), expected + "2.000000,0,1\n");

        TRecorder nowhere;
        QVERIFY(!nowhere.Open(dir.filePath(QStringLiteral("missing/record.csv")).toStdString()));
        QVERIFY2(QString::fromStdString(nowhere.Error()).contains(QStringLiteral("No such file or directory")),
                 nowhere.Error().c_str());
    }

    // A line's values go out as one row of every channel, NaN where the line
    // has none, so that the traces stay aligned; the record gets the values
    // as they came, and the names.
    void rowsStayAligned()
    {
        QTemporaryDir dir;
        TRecorder recorder;
        QVERIFY(recorder.Open(dir.filePath(QStringLiteral("r.csv")).toStdString()));
        const auto feed = std::make_shared<Kymoline::TKymolineFeed>(1024);
        TIntake intake(feed, &recorder, Start);
        intake.Read("a:1 b:2\nb:3\n4 5\n");
        QCOMPARE(DrainRows(*feed, 2), QStringLiteral("1,2|nan,3|4,5"));
        QCOMPARE(int(intake.Counts().Lines), 3);
        QCOMPARE(int(intake.Counts().Values), 5);
        QCOMPARE(intake.Names(), (std::vector<std::string>{"a", "b"}));
        QCOMPARE(intake.Newest(0), 4.0);
        intake.End();
        const QList<QByteArray> lines = ReadAll(dir.filePath(QStringLiteral("r.csv"))).split('\n');
        QStringList rows;
        for (const QByteArray &line : lines.mid(1))
            if (!line.isEmpty())
                rows << QString::fromUtf8(line.mid(line.indexOf(',') + 1));
        QCOMPARE(rows, (QStringList{"a,1", "b,2", "b,3", "a,4", "b,5"}));
    }

    // With a time field, each row goes to the chart at the device's time,
    // which is also the record's; a clock that goes back is re-based and a
    // line without a time takes its arrival, both counted and shown.
    void deviceTimes()
    {
        QTemporaryDir dir;
        TRecorder recorder;
        QVERIFY(recorder.Open(dir.filePath(QStringLiteral("r.csv")).toStdString()));
        const auto feed = std::make_shared<Kymoline::TKymolineFeed>(1024);
        TIntake intake(feed, &recorder, Start);
        intake.SetTimeField("ms", 1000);
        intake.Read("ms:1500 a:1\nms:1750 a:2 b:7\nms:20 a:3\na:4\n");
        QStringList rows;
        feed->Drain([&](int channel, double value, Kymoline::TKymolineFeed::TTime time) {
            if (channel == 0)
                rows << QStringLiteral("%1@%2%3").arg(value).arg(time.Seconds).arg(time.Given ? "" : "?");
        }, [](int, const QString &) {});
        QCOMPARE(rows.mid(0, 2), (QStringList{"1@1.5", "2@1.75"}));
        QCOMPARE(rows.size(), 4);
        QVERIFY2(rows[2].startsWith(QLatin1String("3@1.75")) && rows[3].startsWith(QLatin1String("4@1.75")),
                 qPrintable(rows.join(QLatin1Char(' '))));  // one read: no time passed between them
        QCOMPARE(intake.Names(), (std::vector<std::string>{"a", "b"}));
        QCOMPARE(int(intake.Counts().Rebased), 1);
        QCOMPARE(int(intake.Counts().NoTime), 1);
        intake.End();
        const QList<QByteArray> lines = ReadAll(dir.filePath(QStringLiteral("r.csv"))).split('\n');
        QCOMPARE(lines.mid(1, 3), (QList<QByteArray>{"1.5,a,1", "1.75,a,2", "1.75,b,7"}));

        TPlotOptions options;
        TPlotWindow window(options);
        window.Watch(&intake, feed);
        window.Refresh();
        QVERIFY2(window.CountsText().contains(QStringLiteral("clock went back 1 times (re-based) | 1 lines without a time")),
                 qPrintable(window.CountsText()));
        window.Watch(nullptr, {});
    }

    // A file that stops taking rows (a full disk, here a file size limit):
    // the record ends on its last whole row, recording stops, and every
    // value that is not in the file is counted, then and after. The rows
    // that are in it are the first ones, in order, also when the writer's
    // thread had several buffers waiting.
    void recordOnAFullDisk_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("flushAt");  // the line after which Flush() is asked for; -1: none
        QTest::newRow("flushed") << 100 << 1000 << 60;
        QTest::newRow("several buffers waiting") << 300000 << 2500000 << -1;
    }
    void recordOnAFullDisk()
    {
        QFETCH(int, lines);
        QFETCH(int, limit);
        QFETCH(int, flushAt);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("full.csv"));
        TRecorder recorder;
        QVERIFY(recorder.Open(path.toStdString()));
        int written = 0;
        {
            const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
            rlimit before{};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
            rlimit small = before;
            small.rlim_cur = rlim_t(limit);  // inside a row
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
            const auto restore = qScopeGuard([&] {
                setrlimit(RLIMIT_FSIZE, &before);
                std::signal(SIGXFSZ, ignored);
            });
            for (int i = 0; i < lines; ++i) {
                const TLineValue values[] = {{0, 1.852243 + i}, {1, double(i)}};
                recorder.Write(std::uint64_t(i) * 1000, values);
                written += 2;
                if (i == flushAt)
                    QVERIFY(!recorder.Flush());
            }
            QVERIFY(!recorder.Close());
        }
        QVERIFY2(QString::fromStdString(recorder.Error()).startsWith(QStringLiteral("recording stopped: writing to ")) &&
                     QString::fromStdString(recorder.Error()).contains(QStringLiteral("File too large")),
                 recorder.Error().c_str());
        const QByteArray file = ReadAll(path);
        QVERIFY(file.size() > limit / 2 && file.size() <= limit);
        QVERIFY(file.endsWith('\n'));
        const QList<QByteArray> rows = file.split('\n').mid(1, file.count('\n') - 1);
        for (qsizetype k = 0; k < rows.size(); ++k) {
            const QList<QByteArray> fields = rows[k].split(',');
            QCOMPARE(fields.size(), 3);
            QCOMPARE(fields[1].toInt(), int(k % 2));
            QCOMPARE(fields[2].toDouble(), k % 2 ? double(k / 2) : 1.852243 + double(k / 2));
        }
        QCOMPARE(qsizetype(recorder.NotRecorded()) + rows.size(), written);
    }

    // What was lost is said: the record stopped, in full under the chart
    // with the values not recorded; the labels refused, by name; the lines
    // dropped, by kind, in the counts' tooltip.
    void windowSaysWhatWasLost()
    {
        QTemporaryDir dir;
        TRecorder recorder;
        QVERIFY(recorder.Open(dir.filePath(QStringLiteral("r.csv")).toStdString()));
        TPlotWindow window(TPlotOptions{});
        const auto feed = window.Chart()->OpenFeed();
        TIntake intake(feed, &recorder, Start);
        window.Watch(&intake, feed);
        std::string lines;
        for (int i = 0; i < 70; ++i)
            lines.append("c").append(std::to_string(i)).append(":1 ");
        lines += "\n\x01\x02\n";
        {
            const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
            rlimit before{};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
            rlimit small = before;
            small.rlim_cur = 100;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
            intake.Read(lines);
            intake.End();
            setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, ignored);
        }
        window.Refresh();
        QVERIFY2(window.WarningText().startsWith(QStringLiteral("recording stopped: writing to %1 failed: File too large")
                                                     .arg(dir.filePath(QStringLiteral("r.csv")))) &&
                     window.WarningText().endsWith(QStringLiteral("(%1 values not recorded)").arg(recorder.NotRecorded())),
                 qPrintable(window.WarningText()));
        QVERIFY(recorder.NotRecorded() > 50);
        QVERIFY2(window.CountsText().contains(
                     QStringLiteral("refused 6 (more than 64 channels: c64, c65, c66, c67, c68, c69)")),
                 qPrintable(window.CountsText()));
        QVERIFY2(window.CountsText().contains(QStringLiteral("dropped 1,")), qPrintable(window.CountsText()));
        QVERIFY(window.CountsToolTip().contains(QStringLiteral("1 lines that were not text")));

        // The chart's own messages join it, each once.
        window.ShowWarning(QStringLiteral("Not enough memory for channel 3"));
        window.ShowWarning(QStringLiteral("Not enough memory for channel 3"));
        QCOMPARE(window.WarningText().count(QStringLiteral("Not enough memory")), 1);
        window.Watch(nullptr, {});
    }

    // A line that gives one channel two values makes two rows: neither
    // value overwrites the other, on the chart or in the record.
    void twoValuesOfOneChannel()
    {
        const auto feed = std::make_shared<Kymoline::TKymolineFeed>(1024);
        TIntake intake(feed, nullptr, Start);
        intake.Read("a:1 b:2 a:3\n");
        QCOMPARE(DrainRows(*feed, 2), QStringLiteral("1,2|3,nan"));
        intake.ReadMessage("1 2 3", std::string("lab/") + std::string(70, 't'));
        QCOMPARE(DrainRows(*feed, 5), QStringLiteral("nan,nan,1,2,3"));
    }

    // A full feed is waited on: a reader faster than the chart loses nothing.
    void fullFeedWaits()
    {
        const auto feed = std::make_shared<Kymoline::TKymolineFeed>(64);
        TIntake intake(feed, nullptr, Start);
        constexpr int Lines = 20000;
        std::thread reader([&] {
            std::string text;
            for (int i = 0; i < Lines; ++i)
                text += std::to_string(i) + ' ' + std::to_string(-i) + '\n';
            for (std::size_t at = 0; at < text.size(); at += 4096)
                intake.Read(std::string_view(text).substr(at, 4096));
        });
        int taken = 0, wrong = 0;
        while (taken < 2 * Lines) {
            feed->Drain(
                [&](int channel, double value) {
                    const int line = taken / 2;
                    wrong += value != (channel == 0 ? line : -line);
                    ++taken;
                },
                [](int, const QString &) {});
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        reader.join();
        QCOMPARE(wrong, 0);
        QCOMPARE(feed->Dropped(), quint64(0));
    }

    // Stop() ends the wait of a reader whose chart takes nothing more.
    void stopEndsTheWait()
    {
        const auto feed = std::make_shared<Kymoline::TKymolineFeed>(4);
        TIntake intake(feed, nullptr, Start);
        std::thread reader([&] { intake.Read("1 2\n3 4\n5 6\n"); });
        QTest::qWait(50);
        intake.Stop();
        reader.join();
        QCOMPARE(feed->Dropped(), quint64(2));  // the row that found no room
    }

    // A source that cannot be opened says why in words, and keeps trying.
    void sourceStates_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<TSource::TState>("state");
        QTest::addColumn<QString>("text");
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString port = QString::number(closed.serverPort());
        closed.close();
        QTest::newRow("missing file") << "/nonexistent/plot.txt" << TSource::TState::Waiting
                                      << "waiting for /nonexistent/plot.txt to appear";
        QTest::newRow("folder") << QDir::tempPath() << TSource::TState::Failed
                                << QDir::tempPath() + " is a folder, not a file, FIFO or serial port";
        QTest::newRow("TCP refused") << "tcp://127.0.0.1:" + port << TSource::TState::Reconnecting
                                     << "127.0.0.1:" + port + ": Connection refused; trying again every second";
        QTest::newRow("UDP port taken") << "udp://127.0.0.1:" + QString::number(busyPort_) << TSource::TState::Failed
                                        << "cannot listen on 127.0.0.1:" + QString::number(busyPort_) + ": ";
        QTest::newRow("MQTT refused") << "mqtt://127.0.0.1:" + port + "/t/#" << TSource::TState::Reconnecting
                                      << "127.0.0.1:" + port + "/t/#: Connection refused; trying again every second";
    }
    void sourceStates()
    {
        QFETCH(QString, source);
        QFETCH(TSource::TState, state);
        QFETCH(QString, text);
        TPlotOptions options;
        std::string error;
        options.Source = *ParseSource(source.toStdString(), error);
        const auto feed = std::make_shared<Kymoline::TKymolineFeed>(64);
        TIntake intake(feed, nullptr, Start);
        TSourceThread thread(options, intake);
        QSignalSpy states(&thread, &TSourceThread::stateChanged);
        thread.Start();
        const auto reported = [&] {
            for (const QList<QVariant> &report : std::as_const(states))
                if (report.at(0).value<TSource::TState>() == state && report.at(1).toString().startsWith(text))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(reported(), 10000);
        thread.Stop();
    }
    void initTestCase()
    {
        qRegisterMetaType<TSource::TState>();
        QVERIFY(busy_.bind(QHostAddress::LocalHost, 0));
        busyPort_ = busy_.localPort();
    }

    // A file read on the source's thread to its end: every value in the
    // chart and in the record, then "end of input".
    void fileToChart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.txt"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            for (int i = 0; i < 5000; ++i)
                file.write(QStringLiteral("a:%1 b:%2\n").arg(i).arg(-i).toLatin1());
        }
        TPlotOptions options;
        options.Source.Kind = TSourceAddress::TKind::Path;
        options.Source.Path = path.toStdString();
        options.ExitAtEnd = true;
        TPlotWindow window(options);
        const auto feed = window.Chart()->OpenFeed();
        TRecorder recorder;
        QVERIFY(recorder.Open(dir.filePath(QStringLiteral("r.csv")).toStdString()));
        TIntake intake(feed, &recorder, Start);
        TSourceThread thread(options, intake);
        QSignalSpy ended(&thread, &TSourceThread::ended);
        QSignalSpy states(&thread, &TSourceThread::stateChanged);
        thread.Start();
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(states.last().at(1).toString(), QStringLiteral("end of input"));
        window.Chart()->TakeFeeds();
        const Kymoline::TChannelHistory &history = window.Chart()->History();
        QCOMPARE(history.Pushed(0), 5000);
        QCOMPARE(history.Back(0, 0), 4999.0);
        QCOMPARE(history.Back(1, 4999), 0.0);
        thread.Stop();
        QVERIFY(recorder.Close());
        QCOMPARE(ReadAll(dir.filePath(QStringLiteral("r.csv"))).count('\n'), 1 + 10000);
    }

    // Stopped in the middle of an endless stream, with the chart taking
    // nothing (the reader waits on a full feed): it stops at once, and what
    // was read is recorded.
    void stopMidStream()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        TPlotOptions options;
        options.Source.Kind = TSourceAddress::TKind::Path;
        options.Source.Path = fifo.toStdString();
        const auto feed = std::make_shared<Kymoline::TKymolineFeed>(1024);
        TRecorder recorder;
        QVERIFY(recorder.Open(dir.filePath(QStringLiteral("r.csv")).toStdString()));
        TIntake intake(feed, &recorder, Start);
        auto thread = std::make_unique<TSourceThread>(options, intake);
        thread->Start();
        // The writer goes on until the reader has gone (EPIPE, not SIGPIPE).
        std::signal(SIGPIPE, SIG_IGN);
        std::thread writer([fifo] {
            QFile out(fifo);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                return;
            const QByteArray line = "1 2 3 4\n";
            while (out.write(line) == line.size()) {
            }
        });
        const auto joined = qScopeGuard([&] { writer.join(); });
        QTRY_VERIFY(intake.NamesVersion() > 0);  // reading
        QTest::qWait(200);                        // and by now waiting on the full feed
        QElapsedTimer stopping;
        stopping.start();
        thread.reset();
        QVERIFY(stopping.elapsed() < 2000);
        QVERIFY(recorder.Close());
        const QByteArray record = ReadAll(dir.filePath(QStringLiteral("r.csv")));
        QVERIFY(intake.Counts().Values > 1024);
        QCOMPARE(quint64(record.count('\n') - 1), intake.Counts().Values);
    }

    // A record loaded whole (--speed 0) draws what the live run drew: the
    // same pixels in the same view, and it stands paused at its end. The
    // live run: a 1 kHz channel with a spike and a second's silence beside
    // a 10 Hz one, on a device's clock.
    void replayRedraws()
    {
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("r.csv"));
        TPlotOptions options;
        options.TimeSpan = 2;
        // Each grabbed while it is the active window, its chart with the focus.
        const auto shown = [](TPlotWindow &window) {
            window.show();
            window.activateWindow();
            if (!QTest::qWaitForWindowActive(&window))
                return QImage();
            return window.Chart()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        TPlotWindow live(options);
        const auto liveFeed = live.Chart()->OpenFeed();
        TRecorder recorder;
        QVERIFY(recorder.Open(record.toStdString()));
        TIntake liveIntake(liveFeed, &recorder, Start);
        liveIntake.SetTimeField("t", 1000);
        std::string lines;
        for (int ms = 0; ms < 3000; ++ms) {
            if (ms >= 1200 && ms < 2200)
                continue;
            lines += "t:" + std::to_string(ms) + " a:" + std::to_string(ms == 900 ? 80 : (ms * 7) % 23);
            if (ms % 100 == 0)
                lines += " b:" + std::to_string(-(ms / 100) % 9) + ".25";
            lines += '\n';
        }
        liveIntake.Read(lines);
        liveIntake.End();
        QVERIFY(recorder.Close());
        live.Watch(&liveIntake, liveFeed);
        live.StandAt(liveIntake.NewestTime());
        const QImage expected = shown(live);

        TPlotOptions again = options;
        again.Replay = record.toStdString();
        again.Speed = 0;
        TPlotWindow replayed(again);
        const auto feed = replayed.Chart()->OpenFeed();
        TIntake intake(feed, nullptr, Start);
        TSourceThread thread(again, intake);
        QSignalSpy ended(&thread, &TSourceThread::ended);
        thread.Start();
        QTRY_COMPARE(ended.count(), 1);
        replayed.Watch(&intake, feed);
        replayed.StandAt(intake.NewestTime());
        const QImage got = shown(replayed);
        QVERIFY(replayed.Chart()->Paused());
        QVERIFY(replayed.Chart()->ViewEnd() == 2.999);
        QCOMPARE(intake.Counts().Values, liveIntake.Counts().Values);
        QCOMPARE(intake.Names(), (std::vector<std::string>{"a", "b"}));

        QVERIFY(!got.isNull() && got.size() == expected.size());
        QVERIFY(AnyPixelOf(got, TraceColor(0)) && AnyPixelOf(got, TraceColor(1)));
        int differ = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x)
                differ += got.pixel(x, y) != expected.pixel(x, y);
        QCOMPARE(differ, 0);
        thread.Stop();
        live.Watch(nullptr, {});
        replayed.Watch(nullptr, {});
    }

    // Played at twice its speed, a record of half a second takes a quarter
    // of one at least; two runs appended to one file go on where the first
    // ended, counted as re-based. A file that stops being a record midway
    // fails with its line.
    void replayInTime()
    {
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("r.csv"));
        QFile file(record);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("time,channel,value\n0,a,1\n0.25,a,2\n0.5,a,3\n0.1,a,4\n0.1,b,5\n");
        file.close();
        TPlotOptions options;
        options.Replay = record.toStdString();
        options.Speed = 2;
        TPlotWindow window(options);
        const auto feed = window.Chart()->OpenFeed();
        TIntake intake(feed, nullptr, Start);
        TSourceThread thread(options, intake);
        QSignalSpy ended(&thread, &TSourceThread::ended);
        QElapsedTimer playing;
        playing.start();
        thread.Start();
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY2(playing.elapsed() >= 240, qPrintable(QString::number(playing.elapsed())));
        window.Chart()->TakeFeeds();
        const Kymoline::TChannelHistory &history = window.Chart()->History();
        QCOMPARE(history.Pushed(0), 4);
        QVERIFY(history.Times(0).Newest() == 0.5);
        QVERIFY(history.Times(1).Newest() == 0.5);
        QCOMPARE(history.Back(1, 0), 5.0);
        QVERIFY(!window.Chart()->Paused());  // stands paused only when loaded whole
        window.Watch(&intake, feed);
        QVERIFY2(window.CountsText().contains(QStringLiteral("clock went back 1 times (re-based)")),
                 qPrintable(window.CountsText()));
        QCOMPARE(window.windowTitle(), QStringLiteral("kymoplot - ") + record);
        window.Watch(nullptr, {});
        thread.Stop();

        QVERIFY(file.open(QIODevice::Append));
        file.write("0.7,a,oops\n");
        file.close();
        options.Speed = 0;
        TIntake broken(feed, nullptr, Start);
        TSourceThread failing(options, broken);
        QSignalSpy states(&failing, &TSourceThread::stateChanged);
        failing.Start();
        QTRY_VERIFY(!states.isEmpty() &&
                    states.last().at(0).value<TSource::TState>() == TSource::TState::Failed);
        QCOMPARE(states.last().at(1).toString(), record + ": line 7: the value \"oops\" is not a number");
    }

    // On the clock, sources that send one value a line (MQTT topics,
    // Teleplot's ">temp:" lines) draw lines, not dots: a channel a line
    // lacks has no value then, not a gap; NaN alone breaks a trace. In
    // samples each line stays one row of every channel.
    void oneValueALineJoins()
    {
        TPlotOptions options;
        options.TimeSpan = 2;
        TPlotWindow window(options);
        const auto feed = window.Chart()->OpenFeed(1 << 16);
        TIntake intake(feed, nullptr, Start);
        intake.SetRows(false);
        intake.SetTimeField("t", 1000);
        std::string lines;
        for (int ms = 0; ms < 2000; ms += 5)
            lines += "t:" + std::to_string(ms) + (ms % 10 ? " b:" + std::to_string(100 + ms % 37) : " a:" + std::to_string(ms % 37)) + '\n';
        lines += "t:2000 a:nan\n";
        intake.Read(lines);
        window.Watch(&intake, feed);
        window.Chart()->TakeFeeds();
        const Kymoline::TChannelHistory &history = window.Chart()->History();
        QCOMPARE(history.Pushed(0), 201);
        QCOMPARE(history.Pushed(1), 200);
        QVERIFY(std::isnan(history.Back(0, 0)) && !std::isnan(history.Back(0, 1)) && !std::isnan(history.Back(1, 0)));
        window.Chart()->setViewEnd(2.0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage picture = window.Chart()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const int channel : {0, 1}) {
            int columns = 0;
            for (int x = 0; x < picture.width(); ++x)
                for (int y = 0; y < picture.height(); ++y)
                    if (picture.pixel(x, y) == ColorToRgb(TraceColor(channel))) {
                        ++columns;
                        break;
                    }
            QVERIFY2(columns >= picture.width() * 95 / 100, qPrintable(QStringLiteral("channel %1: %2 of %3 columns")
                                                                          .arg(channel).arg(columns).arg(picture.width())));
        }
        window.Watch(nullptr, {});

        const auto rows = std::make_shared<Kymoline::TKymolineFeed>(64);
        TIntake samples(rows, nullptr, Start);
        samples.Read("a:1 b:0\na:5\nb:2\n");
        QCOMPARE(DrainRows(*rows, 2), QStringLiteral("1,0|5,nan|nan,2"));
    }

    // Teleplot through the intake: samples at their own times, each
    // channel on its own clock (two channels' batches that overlap in time
    // are no reset); "np" values are recorded and in the legend but not
    // drawn; "clr" clears the trace; the unit follows the value in the
    // legend; a line of text shows in the status bar.
    void teleplotIntake()
    {
        QTemporaryDir dir;
        TRecorder recorder;
        QVERIFY(recorder.Open(dir.filePath(QStringLiteral("r.csv")).toStdString()));
        TPlotOptions options;
        TPlotWindow window(options);
        const auto feed = window.Chart()->OpenFeed(1 << 12);
        TIntake intake(feed, &recorder, Start);
        intake.SetRows(false);
        intake.Read(">a:1000:1;2000:2\xC2\xA7V\n>b:1000:3;2000:4\n>c:1500:7|np\nBooting v1.2\n>a:3000:5|clr\n");
        intake.End();
        QCOMPARE(int(intake.Counts().Rebased), 0);
        QCOMPARE(int(intake.Counts().TextLines), 1);
        const QList<QByteArray> lines = ReadAll(dir.filePath(QStringLiteral("r.csv"))).split('\n');
        QCOMPARE(lines.mid(1, 6),
                 (QList<QByteArray>{"1,a,1", "2,a,2", "1,b,3", "2,b,4", "1.5,c,7", "3,a,5"}));

        window.Chart()->TakeFeeds();
        const Kymoline::TChannelHistory &history = window.Chart()->History();
        QCOMPARE(history.Pushed(0), 1);  // 1 and 2 forgotten
        QVERIFY(history.Received(0) == 1 && history.Back(0, 0) == 5);
        QCOMPARE(history.Pushed(1), 2);
        QCOMPARE(history.Pushed(2), 0);  // recorded, not drawn

        window.Watch(&intake, feed);
        window.Refresh();
        QCOMPARE(window.Legend()->EntryText(0), QStringLiteral("a  5 V"));
        QCOMPARE(window.Legend()->EntryText(2), QStringLiteral("c  7"));
        QCOMPARE(window.DeviceText(), QStringLiteral("Booting v1.2"));
        QVERIFY2(window.CountsText().contains(QStringLiteral("| 1 text lines")), qPrintable(window.CountsText()));
        window.Watch(nullptr, {});
    }

    // Paused or scrolled back, the status bar and the title say so and
    // how far back; the legend shows the values at the view's right edge,
    // on the clock and in samples.
    void pauseShows_data()
    {
        QTest::addColumn<bool>("clock");
        QTest::newRow("time") << true;
        QTest::newRow("samples") << false;
    }
    void pauseShows()
    {
        QFETCH(bool, clock);
        TPlotOptions options;
        options.XAxis = clock ? TPlotOptions::TXAxis::Time : TPlotOptions::TXAxis::Samples;
        options.Span = 2;  // so that two samples back is in the history
        TPlotWindow window(options);
        const auto feed = window.Chart()->OpenFeed();
        TIntake intake(feed, nullptr, Start);
        intake.SetTimeField("t", 1);
        intake.Read("t:1 a:10 b:-1\nt:2 a:20 b:-2\nt:3 a:30 b:-3\nt:4 a:40\n");
        window.Watch(&intake, feed);
        window.Chart()->TakeFeeds();
        window.Refresh();
        const auto legend = [&] {
            window.Refresh();
            return QStringList{window.Legend()->EntryText(0), window.Legend()->EntryText(1)};
        };
        QCOMPARE(legend(), (QStringList{"a  40", "b  -3"}));
        QCOMPARE(window.ViewText(), QString());
        QCOMPARE(window.windowTitle(), QStringLiteral("kymoplot - standard input"));

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_Space);
        QVERIFY(window.Chart()->Paused());
        QVERIFY(window.windowTitle().endsWith(QLatin1String(" (paused)")));
        if (clock) {
            window.Chart()->setViewEnd(2.5);
            QCOMPARE(legend(), (QStringList{"a  20", "b  -2"}));
            QCOMPARE(window.ViewText(), QStringLiteral("paused at 2.5 s, 1.500 s before the newest value"));
        } else {
            window.Chart()->setScrollBack(2);
            QCOMPARE(legend(), (QStringList{"a  20", "b  -2"}));
            QCOMPARE(window.ViewText(), QStringLiteral("paused, 2 samples back"));
        }
        // New values meanwhile change neither.
        intake.Read("t:5 a:50 b:-5\n");
        window.Chart()->TakeFeeds();
        QCOMPARE(legend(), (QStringList{"a  20", "b  -2"}));
        QTest::keyClick(window.Chart(), Qt::Key_End);
        QVERIFY(!window.Chart()->Paused());
        QCOMPARE(legend(), (QStringList{"a  50", "b  -5"}));
        QCOMPARE(window.ViewText(), QString());
        QCOMPARE(window.windowTitle(), QStringLiteral("kymoplot - standard input"));
        window.Watch(nullptr, {});
    }

    // At 300 x 180 the window keeps its size: the legend narrows to a
    // quarter of it and cuts its entries in the middle, the status texts are
    // cut in the middle and whole in their tooltips. A missing file is
    // waited for in amber; a folder is refused by name.
    void smallWindow()
    {
        TPlotOptions options;
        TPlotWindow window(options);
        const auto feed = window.Chart()->OpenFeed();
        TIntake intake(feed, nullptr, Start);
        intake.Read("temperature_outside:21.5 humidity_in_the_lab:40.25\n");
        window.Watch(&intake, feed);
        const QString longText =
            QStringLiteral("waiting for /home/engineer/projects/bench/run-2026-12-17/logs/sensor-board-3.txt to appear");
        window.ShowSourceState(TSource::TState::Waiting, longText);
        window.resize(300, 180);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.size(), QSize(300, 180));
        TLegend *legend = window.Legend();
        QVERIFY2(legend->width() <= 300 / 4, qPrintable(QString::number(legend->width())));
        QVERIFY(window.Chart()->width() >= 150);
        QCOMPARE(legend->textElideMode(), Qt::ElideMiddle);

        const auto labels = window.statusBar()->findChildren<TElidedLabel *>();
        const auto source = std::find_if(labels.begin(), labels.end(), [&](auto *l) { return l->text() == longText; });
        QVERIFY(source != labels.end());
        QVERIFY((*source)->Elided());
        QCOMPARE((*source)->toolTip(), longText);
        QCOMPARE((*source)->palette().color(QPalette::WindowText), QColor(0x9a, 0x5b, 0x00));
        const QImage shown = (*source)->grab().toImage();
        QVERIFY(shown.width() <= 300);
        window.Refresh();
        const auto counts = std::find_if(labels.begin(), labels.end(), [&](auto *l) { return l->text() == window.CountsText(); });
        QVERIFY(counts != labels.end());
        QVERIFY((*counts)->toolTip().startsWith(window.CountsText() + QStringLiteral("\n\ndropped: ")));
        window.resize(1600, 300);
        QTRY_VERIFY(!(*source)->Elided());
        QCOMPARE((*source)->toolTip(), QString());
        window.Watch(nullptr, {});
    }

    // The plotter's colours on the chart's black: each at least 4.5:1 from
    // it, at least 45 (CIELAB) from the grid's green, any two 35 apart.
    void tracePalette()
    {
        const auto linear = [](int c) {
            const double v = c / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        const auto luminance = [&](QRgb c) {
            return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
        };
        const auto lab = [&](QRgb c) {
            const double r = linear(qRed(c)), g = linear(qGreen(c)), b = linear(qBlue(c));
            const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
            const double x = f((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047), y = f(0.2126 * r + 0.7152 * g + 0.0722 * b),
                         z = f((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
            return std::array<double, 3>{116 * y - 16, 500 * (x - y), 200 * (y - z)};
        };
        const auto apart = [&](QRgb a, QRgb b) {
            const auto p = lab(a), q = lab(b);
            return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
        };
        TPlotWindow window{TPlotOptions()};
        const QRgb background = ColorToRgb(window.Chart()->ColorBackground());
        const QRgb grid = ColorToRgb(window.Chart()->ColorGrid());
        for (int i = 0; i < int(TracePalette.size()); ++i) {
            const QRgb colour = ColorToRgb(TraceColor(i));
            QVERIFY((luminance(colour) + 0.05) / (luminance(background) + 0.05) >= 4.5);
            QVERIFY2(apart(colour, grid) >= 45, qPrintable(QString::number(colour, 16)));
            for (int j = 0; j < i; ++j)
                QVERIFY2(apart(colour, ColorToRgb(TraceColor(j))) >= 35, qPrintable(QString::number(colour, 16)));
        }
        QCOMPARE(TraceColor(16), TraceColor(0));
        // Drawn through the chart's colour event (see window()); the
        // library's own palette is untouched.
        TKymoline plain(nullptr);
        plain.resize(100, 100);
        plain.AddPoint(0, 5, QString());
        QVERIFY(AnyPixelOf(plain.grab().toImage(), clRed));
    }

    void window()
    {
        TPlotOptions options;
        options.Span = 20;
        options.Title = "plot";
        TPlotWindow window(options);
        const auto feed = window.Chart()->OpenFeed();
        TIntake intake(feed, nullptr, Start);
        window.Watch(&intake, feed);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("plot"));
        QCOMPARE(window.Chart()->RangePolicy(), TKymoline::TRangePolicy::Fit);
        QVERIFY(window.Chart()->DataCommands());

        // Two channels well apart, the first one rising from 100 to 119.
        std::string lines = "up down\n";
        for (int i = 0; i < 20; ++i)
            lines += std::to_string(100 + i) + " " + std::to_string(-50 + (i % 2)) + "\n";
        intake.Read(lines);
        window.Chart()->TakeFeeds();
        window.Refresh();

        // The legend: each channel's colour, name and newest value.
        TLegend *legend = window.Legend();
        QCOMPARE(legend->Entries(), 2);
        QCOMPARE(legend->EntryText(0), QStringLiteral("up  119"));
        QCOMPARE(legend->EntryText(1), QStringLiteral("down  -49"));
        QCOMPARE(legend->topLevelItem(1)->icon(TLegend::Name).pixmap(14, 14).toImage().pixel(7, 7), ColorToRgb(TraceColor(1)));

        // The grid values follow the fitted range of the picture drawn.
        window.Chart()->repaint();
        const auto [bottom, top] = window.Chart()->ViewRange();
        QVERIFY(top >= 119 && bottom <= -50);
        QCOMPARE(window.Axis()->Labels().front().Text, TKymolineValueAxis::ValueText(top));
        QCOMPARE(window.Axis()->Labels().back().Text, TKymolineValueAxis::ValueText(bottom));
        QCOMPARE(TKymolineValueAxis::ValueText(0.1 + 0.2), QStringLiteral("0.3"));
        QCOMPARE(TKymolineValueAxis::ValueText(-1e-17), QStringLiteral("0"));

        // Both traces on the screen; a click on a legend entry hides its
        // trace, another shows it again.
        const auto screen = [&] {
            QCoreApplication::processEvents();
            const QRect chart(window.Chart()->mapTo(&window, QPoint(0, 0)), window.Chart()->size());
            return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32).copy(chart);
        };
        QVERIFY(AnyPixelOf(screen(), TraceColor(0)));
        QVERIFY(AnyPixelOf(screen(), TraceColor(1)));
        const auto click = [&](int entry) {
            QTest::mouseClick(legend->viewport(), Qt::LeftButton, {}, legend->EntryRect(entry).center());
            window.Refresh();
        };
        click(0);
        QVERIFY(!window.Chart()->ChannelVisible(0));
        QVERIFY(!AnyPixelOf(screen(), TraceColor(0)));
        QVERIFY(AnyPixelOf(screen(), TraceColor(1)));
        QVERIFY(legend->topLevelItem(0)->font(TLegend::Name).strikeOut());
        click(0);
        QVERIFY(AnyPixelOf(screen(), TraceColor(0)));
        QVERIFY(!legend->topLevelItem(0)->font(TLegend::Name).strikeOut());

        // The chart keeps the keyboard: the scroll-back keys reach it.
        intake.Read("1 2\n3 4\n");
        window.Chart()->TakeFeeds();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), window.Chart());
        // Tab keeps it there (nothing else in the window takes the keyboard),
        // and the chart shows that it has it: a dotted frame inside its edge.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window.Chart());
        const QImage focused = window.Chart()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        window.Chart()->clearFocus();
        const QImage unfocused = window.Chart()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int frame = 0;
        for (int y = 2; y < focused.height() - 2; ++y)
            frame += focused.pixel(1, y) != unfocused.pixel(1, y);
        QVERIFY2(frame > focused.height() / 4, qPrintable(QString::number(frame)));
        window.Chart()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QVERIFY(window.Chart()->Paused());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QVERIFY(!window.Chart()->Paused());

        // The status bar: the source's state and the totals.
        window.Refresh();
        window.ShowSourceState(TSource::TState::Reconnecting, QStringLiteral("host:1: refused"));
        QCOMPARE(window.SourceText(), QStringLiteral("host:1: refused"));
        QVERIFY2(window.CountsText().contains(QStringLiteral("23 lines, 44 values | dropped 0, skipped 0, out of range 0")),
                 qPrintable(window.CountsText()));
        window.Watch(nullptr, {});
    }

    // In samples, a page is the width (500 samples here) and Left or Right
    // a tenth of it, as on the clock: ten Page Ups over 50,000 values go
    // back 5,000.
    void samplesKeysMoveByTheWidth()
    {
        TPlotOptions options;
        options.XAxis = TPlotOptions::TXAxis::Samples;
        TPlotWindow window(options);
        const auto feed = window.Chart()->OpenFeed(1 << 17);
        TIntake intake(feed, nullptr, Start);
        std::string lines;
        for (int i = 0; i < 50000; ++i)
            lines += std::to_string(i % 100) + '\n';
        intake.Read(lines);
        window.Chart()->TakeFeeds();
        TKymoline *chart = window.Chart();
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(chart, Qt::Key_PageUp);
        QCOMPARE(chart->ScrollBack(), 5000);
        QVERIFY(chart->Paused());
        QTest::keyClick(chart, Qt::Key_Left);
        QCOMPARE(chart->ScrollBack(), 5050);
        QTest::keyClick(chart, Qt::Key_Right);
        QTest::keyClick(chart, Qt::Key_PageDown);
        QCOMPARE(chart->ScrollBack(), 4500);
        QTest::keyClick(chart, Qt::Key_Home);
        QCOMPARE(chart->ScrollBack(), 50000 - 500);
        QTest::keyClick(chart, Qt::Key_End);
        QVERIFY(!chart->Paused());
        QTest::keyClick(chart, Qt::Key_PageDown);  // nothing ahead of live
        QVERIFY(!chart->Paused());
    }

    void pictureNames_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::newRow("serial port") << "/dev/ttyUSB0" << "ttyUSB0";
        QTest::newRow("file") << "/tmp/x/tty" << "tty";
        QTest::newRow("relative file") << "logs/run 3.txt" << "run-3.txt";
        QTest::newRow("stdin") << "-" << "stdin";
        QTest::newRow("tcp") << "tcp://bench:5000" << "bench-5000";
        QTest::newRow("udp any") << "udp://:5001" << "5001";
        QTest::newRow("mqtt") << "mqtt://broker/lab/#" << "broker-lab";
        QTest::newRow("hidden file") << "/home/me/.data" << "data";
        QTest::newRow("nothing left") << "/dev/###" << "kymoplot";
    }
    void pictureNames()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);
        QCOMPARE(TWindowPicture::ShortName(source), name);
        const QDateTime when(QDate(2026, 12, 17), QTime(10, 31, 7));
        QCOMPARE(TWindowPicture::FileName(source, when), name + QStringLiteral("-2026-12-17T10-31-07.png"));
    }

    // Ctrl+S saves what the window shows of the plot: the chart with its
    // traces, both axes and the legend, over a caption of the source and the
    // time; the dialog proposes the source's name and the date.
    void windowPicture()
    {
        QTemporaryDir dir;
        TPlotOptions options;
        options.Source.Text = "/dev/ttyUSB0";
        TPlotWindow window(options);
        const auto feed = window.Chart()->OpenFeed();
        TIntake intake(feed, nullptr, Start);
        intake.Read("a:1 b:5\na:3 b:4\n");
        window.Watch(&intake, feed);
        window.Chart()->TakeFeeds();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window.findChild<QFileDialog *>()) && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Save picture"));
        QVERIFY2(QRegularExpression(QStringLiteral("^ttyUSB0-\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d\\.png$"))
                     .match(QFileInfo(dialog->selectedFiles().value(0)).fileName())
                     .hasMatch(),
                 qPrintable(dialog->selectedFiles().value(0)));
        const QString file = dir.filePath(QStringLiteral("shot.png"));
        emit dialog->fileSelected(file);
        dialog->reject();
        const QImage saved(file);
        QVERIFY(!saved.isNull());
        const QImage shown = window.centralWidget()->grab().toImage();
        QVERIFY(saved.width() >= shown.width() - 8 && saved.height() > window.Chart()->height() + 20);
        QVERIFY(AnyPixelOf(saved, TraceColor(0)) && AnyPixelOf(saved, TraceColor(1)));
        // The caption's text, below the lane.
        const QImage caption = saved.copy(0, saved.height() - 12, saved.width() / 2, 8).convertToFormat(QImage::Format_RGB32);
        int ink = 0;
        for (int y = 0; y < caption.height(); ++y)
            for (int x = 0; x < caption.width(); ++x)
                ink += qGray(caption.pixel(x, y)) < 100;
        QVERIFY(ink > 20);
        QString error;
        QVERIFY(!TWindowPicture::Save(saved, dir.filePath(QStringLiteral("missing/shot.png")), error));
        QVERIFY2(error.startsWith(QStringLiteral("cannot save ") + dir.filePath(QStringLiteral("missing/shot.png"))),
                 qPrintable(error));
        window.Watch(nullptr, {});
    }

    void keys()
    {
        TPlotOptions options;
        options.Min = -5;
        options.Max = 5;
        TPlotWindow window(options);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.Chart()->RangePolicy(), TKymoline::TRangePolicy::Clip);
        QCOMPARE(window.Chart()->Min(), -5);
        QCOMPARE(window.Axis()->Labels().front().Text, QStringLiteral("5.0"));  // beside 2.5: one format

        QTest::keyClick(&window, Qt::Key_Space);
        QVERIFY(window.Chart()->Paused());
        QTest::keyClick(&window, Qt::Key_Space);
        QVERIFY(!window.Chart()->Paused());

        // Ctrl+S and Ctrl+E open the chart's own save dialogs.
        for (const auto &[key, title] : {std::pair{Qt::Key_S, "Save picture"}, std::pair{Qt::Key_E, "Save values"}}) {
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QTest::keyClick(&window, key, Qt::ControlModifier);
            QFileDialog *dialog = nullptr;
            QTRY_VERIFY((dialog = window.findChild<QFileDialog *>()) && dialog->isVisible());
            QCOMPARE(dialog->windowTitle(), QString::fromLatin1(title));
            dialog->reject();
            QTRY_VERIFY(!window.findChild<QFileDialog *>());
        }
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!window.isVisible());
    }

private:
    QUdpSocket busy_;  // holds a port another source cannot bind
    quint16 busyPort_ = 0;
};

QTEST_MAIN(TestKymoplot)
#include "tst_kymoplot.moc"
