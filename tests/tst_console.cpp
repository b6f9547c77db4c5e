// The console: the log of lines as they came (split across reads, CR LF
// trimmed, the last 10,000 kept at any rate), its view and search, the input
// line's history, sending through a source, and the setup kept per source.
#include "ConsoleLog.h"
#include "ConsolePanel.h"
#include "ConsoleView.h"
#include "Intake.h"
#include "PlotLane.h"
#include "PlotWindow.h"
#include "RememberedSetup.h"
#include "SourceThread.h"

#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QComboBox>
#include <QTest>

using namespace Kymoplot;

namespace {

// Exercises the console from the bottom up. A bare log is fed chosen reads and stamps first, then
// a panel drains a log into its view, then whole plot windows are driven by key presses and by a
// live TCP connection. In the window tests an intake sits between the source and the window: text
// read goes into it, and the window watches it. Typed text travels the other way, through the
// sender functions handed to the window. An intake must outlast both the source that feeds it and
// the window's watch on it, which fixes the order of declarations and of teardown.
const TIntake::TClock::time_point Start = TIntake::TClock::now();

// Drops the stamps and gives the texts as a QStringList, so that one QCOMPARE checks the number,
// order and content of the lines.
QStringList Texts(const std::vector<TConsoleLog::TLine> &lines)
{
    QStringList texts;
    for (const auto &line : lines)
        texts << QString::fromStdString(line.Text);
    return texts;
}

}  // namespace

// Qt Test runs the private slots in the order declared, with initTestCase first and each _data
// slot supplying rows to the test of the same name. A failed check returns from its function at
// once, so later lines may rely on earlier checks.
class TestConsole : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Settings of these tests' own, never the user's.
        QVERIFY(settingsHome_.isValid());
        // Must come before any QSettings object is made, since the path applies only to those
        // created afterwards. If the check above fails, Qt Test runs none of the tests.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsHome_.path());
    }

    // Lines whole whatever the reads cut them into, each stamped when its
    // end came; a taker gets only what is new.
    void logSplitsLines_data()
    {
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("stamps");  // the read each line ended in
        QTest::newRow("one read") << QStringList{"a 1\nb 2\n"} << QStringList{"a 1", "b 2"} << QList<int>{0, 0};
        // The b waits from read 0 until its end comes in read 1, so "b 2" is stamped 100 and not
        // 0. The trailing c has no end and must not appear.
        QTest::newRow("cut mid-line") << QStringList{"a 1\nb", " 2\nc"} << QStringList{"a 1", "b 2"} << QList<int>{0, 1};
        // The CR ends one read and its LF begins the next, so the CR can be trimmed only once the
        // line is complete.
        QTest::newRow("CR LF") << QStringList{"x\r\ny\r", "\n"} << QStringList{"x", "y"} << QList<int>{0, 1};
        QTest::newRow("empty lines") << QStringList{"\n\n", "q\n"} << QStringList{"", "", "q"} << QList<int>{0, 0, 1};
        QTest::newRow("no end yet") << QStringList{"waiting"} << QStringList{} << QList<int>{};
    }
    void logSplitsLines()
    {
        QFETCH(QStringList, reads);
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, stamps);
        TConsoleLog log;
        // Read i is stamped 100 * i, so a line's stamp tells which read completed it.
        for (int i = 0; i < reads.size(); ++i)
            log.Append(reads[i].toStdString(), std::uint64_t(100 * i));
        std::vector<TConsoleLog::TLine> taken;
        // Starts at a value other than zero so that Take has to write the count itself, even when
        // nothing was missed.
        std::uint64_t skipped = 9;
        // Take returns the number of the line after the last one it gave, which is what the caller
        // passes next time.
        QCOMPARE(log.Take(0, taken, skipped), std::uint64_t(lines.size()));
        QCOMPARE(skipped, std::uint64_t(0));
        QCOMPARE(Texts(taken), lines);
        for (int i = 0; i < stamps.size(); ++i)
            QCOMPARE(taken[std::size_t(i)].Stamp, std::uint64_t(100 * stamps[i]));
        // Asking again from that number yields nothing, and the vector still holding the earlier
        // lines must come back empty, not appended to.
        QCOMPARE(log.Take(std::uint64_t(lines.size()), taken, skipped), std::uint64_t(lines.size()));
        QVERIFY(taken.empty());
    }

    // However much comes, the last 10,000 lines are there; what a slow
    // taker missed is counted.
    void logKeepsTheLast()
    {
        TConsoleLog log;
        std::string read;
        for (int i = 0; i < 25000; ++i) {
            read += "line " + std::to_string(i) + "\n";
            // Hands over many whole lines at a time, a little over 3000 bytes each, so that old
            // lines are dropped across many appends.
            if (read.size() > 3000) {
                log.Append(read, std::uint64_t(i));
                read.clear();
            }
        }
        // The lines left over from the last partial batch; without this the count would fall short
        // of 25000.
        log.Append(read, 25000);
        std::vector<TConsoleLog::TLine> taken;
        std::uint64_t skipped = 0;
        QCOMPARE(log.Take(10, taken, skipped), std::uint64_t(25000));
        QCOMPARE(taken.size(), TConsoleLog::Keep);
        QCOMPARE(skipped, std::uint64_t(25000 - 10 - TConsoleLog::Keep));
        QCOMPARE(QString::fromStdString(taken.front().Text), QStringLiteral("line 15000"));
        QCOMPARE(QString::fromStdString(taken.back().Text), QStringLiteral("line 24999"));
    }

    // The view keeps 10,000 lines, follows the newest, and finds text either
    // way; the input line sends and recalls.
    void panel()
    {
        TConsolePanel panel;
        panel.resize(600, 300);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        TConsoleLog log;
        std::string read;
        // Numbers ending in 007, and 7 itself, become errors: 7, 1007, up to 11007. They are
        // sparse enough for each search step to have one right answer.
        for (int i = 0; i < 12000; ++i)
            read += (i % 1000 == 7 ? "ERROR at " : "value ") + std::to_string(i) + "\n";
        log.Append(read, 2500000);
        panel.Take(log);
        TConsoleView *view = panel.View();
        QCOMPARE(view->Count(), std::size_t(TConsoleView::Keep));
        QCOMPARE(view->LineText(0), QStringLiteral("2.500  value 2000"));
        QCOMPARE(view->LineText(view->Count() - 1), QStringLiteral("2.500  value 11999"));
        QVERIFY(view->Find(QStringLiteral("error"), true));  // the newest first, going back
        QCOMPARE(view->LineText(std::size_t(view->Marked())), QStringLiteral("2.500  ERROR at 11007"));
        QVERIFY(view->Find(QStringLiteral("error"), true));
        QCOMPARE(view->LineText(std::size_t(view->Marked())), QStringLiteral("2.500  ERROR at 10007"));
        // Goes forward from the line now marked, 10007, and so returns to 11007.
        QVERIFY(view->Find(QStringLiteral("ERROR"), false));
        QCOMPARE(view->LineText(std::size_t(view->Marked())), QStringLiteral("2.500  ERROR at 11007"));
        QVERIFY(!view->Find(QStringLiteral("nowhere"), false));

        panel.SetSendable(true, {});
        QSignalSpy sent(&panel, &TConsolePanel::sendRequested);
        QLineEdit *input = panel.Input();
        for (const char *command : {"*IDN?", "MEAS:VOLT?"}) {
            input->setText(QString::fromLatin1(command));
            QTest::keyClick(input, Qt::Key_Return);
        }
        QCOMPARE(sent.count(), 2);
        QCOMPARE(sent.at(1).at(0).toString(), QStringLiteral("MEAS:VOLT?"));
        // Unsent text has to survive a walk through the history: the first Up sets it aside, and
        // going Down past the newest command brings it back.
        input->setText(QStringLiteral("half typed"));
        QTest::keyClick(input, Qt::Key_Up);
        QCOMPARE(input->text(), QStringLiteral("MEAS:VOLT?"));
        QTest::keyClick(input, Qt::Key_Up);
        QCOMPARE(input->text(), QStringLiteral("*IDN?"));
        // Already at the oldest command, so another Up stays there and does not wrap or clear the
        // line. Two Downs then suffice to get back to the unsent text.
        QTest::keyClick(input, Qt::Key_Up);
        QCOMPARE(input->text(), QStringLiteral("*IDN?"));
        QTest::keyClick(input, Qt::Key_Down);
        QTest::keyClick(input, Qt::Key_Down);
        QCOMPARE(input->text(), QStringLiteral("half typed"));
        QCOMPARE(panel.Sent(), (QStringList{"*IDN?", "MEAS:VOLT?"}));
        panel.SetSendable(false, QStringLiteral("Standard input takes no text"));
        QVERIFY(!input->isEnabled());
        QCOMPARE(input->placeholderText(), QStringLiteral("Standard input takes no text"));
    }

    // Which sources take text, and why the others do not.
    void whoTakesText_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("why");
        QTest::newRow("stdin") << QStringList{} << "Standard input takes no text";
        QTest::newRow("file") << QStringList{"/etc/hostname"} << "A file takes no text";
        QTest::newRow("terminal") << QStringList{"/dev/null"} << "";  // a character device
        QTest::newRow("tcp") << QStringList{"tcp://127.0.0.1:9"} << "";
        QTest::newRow("udp") << QStringList{"udp://:9999"} << "";
        QTest::newRow("mqtt without a topic") << QStringList{"mqtt://h/t/#"} << "Give --send-topic TOPIC to send to the broker";
        QTest::newRow("mqtt with one") << QStringList{"mqtt://h/t/#", "--send-topic", "t/cmd"} << "";
        QTest::newRow("replay") << QStringList{"--replay", "r.csv"} << "A record played back takes no text";
    }
    void whoTakesText()
    {
        QFETCH(QStringList, args);
        std::vector<std::string> texts;
        for (const QString &arg : args)
            texts.push_back(arg.toStdString());
        // The views point into the strings of texts, so they are made only once that vector is
        // full; growing it later could move the strings and leave the views dangling.
        const std::vector<std::string_view> views(texts.begin(), texts.end());
        const TOptionsResult parsed = ParseOptions(views);
        QCOMPARE(QString::fromStdString(parsed.Error), QString());
        QTEST(TSourceThread::CannotSend(parsed.Options), "why");
    }

    // Typed into the window's console, a command reaches a TCP device with
    // the chosen line end; what the device prints shows, in order, stamped.
    void sendsThroughTheSource()
    {
        QTcpServer device;
        // No port is named, so the system picks a free one; the options take it from serverPort
        // below.
        QVERIFY(device.listen(QHostAddress::LocalHost));
        TPlotOptions options;
        options.Source.Kind = TSourceAddress::TKind::Tcp;
        options.Source.Host = "127.0.0.1";
        options.Source.Port = device.serverPort();
        options.SendEnd = "\r\n";
        TPlotWindow window(options);
        const auto feeds = window.OpenFeeds(1 << 12);
        // Declared after the window and before the source, so on leaving the function the source
        // is destroyed first, then the intake, then the window.
        TIntake intake(feeds.front(), nullptr, Start);
        TSourceThread source(options, intake);
        // The window is given as context so that the lambda runs in the window's thread, even when
        // the signal is emitted from another one.
        connect(&source, &TSourceThread::sent, &window, [&window](const QString &failure) { window.ShowSent(failure); });
        window.SetSender([&source](const QByteArray &bytes) { source.Send(bytes); }, {}, options.SendEnd);
        window.Watch(&intake);
        source.Start();
        QVERIFY(device.waitForNewConnection(5000));
        QTcpSocket *peer = device.nextPendingConnection();
        peer->write("boot v1.2\ntemp:21.5\n");
        peer->flush();
        window.ShowConsole(true);
        QTRY_VERIFY(window.Console()->View()->Count() >= 2);
        // The time before the double space depends on the run, so only the text after it is
        // compared.
        QCOMPARE(window.Console()->View()->LineText(1).section(QStringLiteral("  "), 1), QStringLiteral("temp:21.5"));
        window.Console()->Input()->setText(QStringLiteral("RATE 100"));
        QTest::keyClick(window.Console()->Input(), Qt::Key_Return);
        QByteArray got;
        // The condition is evaluated repeatedly, each time adding whatever has arrived, as the
        // command may come in pieces. "RATE 100" with CR LF is 10 bytes.
        QTRY_VERIFY((got += peer->readAll()).size() >= 10);
        QCOMPARE(got, QByteArray("RATE 100\r\n"));
        QVERIFY(window.Console()->View()->LineText(window.Console()->View()->Count() - 1).endsWith(QStringLiteral("> RATE 100")));
        // Gone: the console says why it was not sent.
        delete peer;
        // With the listener closed too, a source that tries again cannot get back in before the
        // next command is typed.
        device.close();
        QTRY_VERIFY(!window.SourceText().startsWith(QStringLiteral("connected")));
        window.Console()->Input()->setText(QStringLiteral("RATE 5"));
        QTest::keyClick(window.Console()->Input(), Qt::Key_Return);
        QTRY_VERIFY(window.Console()->View()->LineText(window.Console()->View()->Count() - 1).contains(QStringLiteral("not sent: not connected")));
        // The source stops before the window lets go of the intake, so nothing is still feeding it
        // when it is destroyed.
        source.Stop();
        window.Watch(nullptr);
    }

    // With several sources, the console sends to the one chosen beside its
    // input line, which is disabled for one that takes no text; each source
    // has its own status.
    void choosesWhereToSend()
    {
        TPlotOptions options;
        TPlotWindow window(options);
        QStringList got;
        // Makes a sender that records its name with the bytes it gets. The name is copied into the
        // inner lambda because the parameter is gone once this returns; the list is shared by
        // reference.
        const auto to = [&got](QString name) {
            return [&got, name](const QByteArray &bytes) { got << name + QLatin1Char('=') + QString::fromLatin1(bytes); };
        };
        window.SetSenders({{QStringLiteral("ttyUSB0"), to(QStringLiteral("serial")), {}},
                           {QStringLiteral("stdin"), nullptr, QStringLiteral("Standard input takes no text")},
                           {QStringLiteral("lab"), to(QStringLiteral("mqtt")), {}}},
                          "\n");
        // Needed for the visibility checks, as a child widget does not count as visible until its
        // window is shown.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.ShowConsole(true);
        QComboBox *chooser = window.Console()->TargetChooser();
        QLineEdit *input = window.Console()->Input();
        QVERIFY(chooser->isVisible());
        QCOMPARE(chooser->count(), 3);
        const auto send = [&](const QString &text) {
            input->setText(text);
            QTest::keyClick(input, Qt::Key_Return);
        };
        send(QStringLiteral("A"));
        chooser->setCurrentIndex(1);
        QVERIFY(!input->isEnabled());
        QCOMPARE(input->placeholderText(), QStringLiteral("Standard input takes no text"));
        chooser->setCurrentIndex(2);
        QVERIFY(input->isEnabled());
        send(QStringLiteral("B"));
        // The senders receive the line end already added, and nothing from the disabled input in
        // between.
        QCOMPARE(got, (QStringList{"serial=A\n", "mqtt=B\n"}));
        TConsoleView *view = window.Console()->View();
        QVERIFY(view->LineText(view->Count() - 1).endsWith(QStringLiteral("> lab: B")));
        // The index says which source failed, so the line names ttyUSB0 although lab is the one
        // chosen now.
        window.ShowSent(QStringLiteral("not connected"), 0);
        QVERIFY(view->LineText(view->Count() - 1).endsWith(QStringLiteral("not sent (ttyUSB0): not connected")));

        window.ShowSourceState(TSource::TState::Connected, QStringLiteral("/dev/ttyUSB0 at 9600 baud"), 0);
        window.ShowSourceState(TSource::TState::Reconnecting, QStringLiteral("lab: refused"), 2);
        QCOMPARE(window.SourceText(0), QStringLiteral("/dev/ttyUSB0 at 9600 baud"));
        // No state was reported for source 1, and those of its neighbours must not show up there.
        QCOMPARE(window.SourceText(1), QString());
        QCOMPARE(window.SourceText(2), QStringLiteral("lab: refused"));

        // One source: no chooser.
        window.SetSender(to(QStringLiteral("only")), {}, "\n");
        QVERIFY(!chooser->isVisible());
        // The third target was chosen before; with a single sender the text must go to that one
        // whatever the chooser last held.
        send(QStringLiteral("C"));
        QCOMPARE(got.last(), QStringLiteral("only=C\n"));
    }

    // The setup a window ends with comes back with the same source: size,
    // lanes (by name, with their ranges), statistics, console and what was
    // sent; another source's is its own.
    void setupKeptPerSource()
    {
        TRememberedSetup setup;
        setup.WindowSize = QSize(1000, 700);
        setup.Lanes = {{{"temp", "hum"}, -5.0, 45.0}, {{"current"}, std::nullopt, std::nullopt}};
        setup.Statistics = true;
        setup.Console = true;
        // The comma inside the second entry shows that a list is not split at commas when it is
        // read back.
        setup.Sent = {"a", "b, c"};
        setup.Save(QStringLiteral("/dev/ttyUSB0"));
        QVERIFY(TRememberedSetup::Load(QStringLiteral("/dev/ttyUSB0")) == setup);
        QVERIFY(TRememberedSetup::Load(QStringLiteral("mqtt://broker/a/#")) == TRememberedSetup());

        // From a window: its lanes as the channels stand in them now.
        TPlotOptions options;
        // The same lanes go to the window here and to the intake below, so both start from one
        // layout.
        options.Lanes = {{{"a"}, std::nullopt, std::nullopt}, {{"b"}, 0.0, 2.5}};
        TPlotWindow window(options);
        const auto feeds = window.OpenFeeds(1 << 12);
        TIntake intake(feeds.front(), nullptr, Start);
        intake.SetLanes(feeds, options.Lanes);
        window.Watch(&intake);
        // The third value has no name and is called "3" after its position; it joins the last
        // lane, beside b.
        intake.Read("a:1 b:2 7\n");
        QVERIFY(window.MoveChannel(0, 1));
        window.ShowStatistics(true);
        const TRememberedSetup ended = window.Setup();
        QCOMPARE(ended.Lanes.size(), std::size_t(1));  // a's old lane closed when it left
        // Moving channel 0 into lane 1 puts a behind the members already there. The surviving lane
        // keeps b's range, hence the maximum of 2.5.
        QCOMPARE(ended.Lanes[0].Members, (std::vector<std::string>{"b", "3", "a"}));
        QCOMPARE(*ended.Lanes[0].Max, 2.5);
        QVERIFY(ended.Statistics);
        // Ends the watch while the intake still exists, since the intake is destroyed before the
        // window.
        window.Watch(nullptr);
    }

private:
    // A member, so the directory lasts through all the tests and is removed with the test object.
    QTemporaryDir settingsHome_;
};

QTEST_MAIN(TestConsole)
#include "tst_console.moc"
