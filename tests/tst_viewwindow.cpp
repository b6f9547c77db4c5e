// The view window on its own: scripts of points, pauses, keys, wheel turns
// and writes against a history of two channels, 20 values long, whose
// window joins 5 samples.
#include <kymoline/private/ViewWindow.h>

#include <QTest>
#include <array>
#include <charconv>
#include <string_view>

using namespace Kymoline;

namespace {

// Plays the chart's part around a TViewWindow: it feeds the history, reports the points, and
// carries out the moves that keys and wheel turns ask for.
class TScript {
public:
    TScript() { history_.SetLength(20); history_.AddChannel(); }

    // Tokens, separated by spaces: pN N rounds of a value for every channel
    // (1, 2, ... per channel), cK a value for channel K, P pause, U resume,
    // L R PU PD H E the keys (a page is 5 samples), wN a wheel turn of N,
    // sN a write of ScrollBack, X a cleared history, S a window that does
    // not freeze (a Span's).
    void Run(std::string_view script)
    {
        while (!script.empty()) {
            // With no space left, find returns npos and min turns it into the rest of the script.
            // Tokens must be parted by a single space, since an empty token would make substr(1)
            // in Step throw.
            const std::size_t end = std::min(script.find(' '), script.size());
            Step(script.substr(0, end));
            script.remove_prefix(std::min(end + 1, script.size()));
        }
    }

    // The shape is fetched through the callback, so the S token takes effect on a view that
    // already exists.
    TViewWindow View{history_, [this] { return shape_; }};
    TViewWindow::TMove LastMove;

private:
    static int Number(std::string_view text)
    {
        // Stays 0 when the text holds no number, so Step can call this for key tokens such as PU
        // as well.
        int n = 0;
        std::from_chars(text.data(), text.data() + text.size(), n);
        return n;
    }
    void Push(int channel)
    {
        // The value goes into the history before the view is told of it. Values count up from 1
        // per channel, so a value also tells which push it came from.
        history_.Push(channel, ++pushed_[std::size_t(channel)], 0);
        View.Received(channel);
    }
    // What the chart does with a move.
    void Carry(TViewWindow::TMove move)
    {
        // Kept for the moves that change nothing here, Pass and Nothing, which a test can tell
        // apart in no other way.
        LastMove = move;
        if (move.What == TViewWindow::TMove::TWhat::Live)
            View.Resume();
        if (move.What == TViewWindow::TMove::TWhat::To)
            Write(move.ScrollBack);
    }
    void Write(int samples)
    {
        // A write that clamps to the present place returns before the pause, so it cannot stop a
        // live picture.
        if (View.Clamped(samples) == View.ScrollBack())
            return;
        // A pause alone freezes the picture, as "p10 P" expects; the MoveTo that follows ends
        // that, as "p10 L" expects frozen to be false.
        if (!View.Paused())
            View.Pause();
        View.MoveTo(samples);
    }
    void Step(std::string_view token)
    {
        using TKey = TViewWindow::TKey;
        const int n = Number(token.substr(1));
        if (token[0] == 'p')
            for (int round = 0; round < n; ++round)
                for (int channel = 0; channel < history_.ChannelCount(); ++channel)
                    Push(channel);
        else if (token[0] == 'c')
            Push(n);
        else if (token == "P")
            View.Pause();
        else if (token == "U")
            View.Resume();
        else if (token == "L")
            Carry(View.Key(TKey::Left, 5));
        else if (token == "R")
            Carry(View.Key(TKey::Right, 5));
        else if (token == "PU")
            Carry(View.Key(TKey::PageUp, 5));
        else if (token == "PD")
            Carry(View.Key(TKey::PageDown, 5));
        else if (token == "H")
            Carry(View.Key(TKey::Home, 5));
        else if (token == "E")
            Carry(View.Key(TKey::End, 5));
        else if (token[0] == 'w')
            Carry(View.Wheel(n));
        else if (token[0] == 's')
            Write(n);
        else if (token == "X") {
            // The second channel has to be added again, as in the constructor, and the counters
            // restart at 1. The view is told last, when the history is already in its new state.
            history_.Clear();
            history_.AddChannel();
            pushed_ = {};
            View.Cleared();
        } else if (token == "S")
            shape_.Freezes = false;
        else
            QFAIL(qPrintable(QString::fromLatin1(token.data(), qsizetype(token.size()))));
    }

    TChannelHistory history_;
    TViewWindow::TShape shape_{5, false, true};
    std::array<int, 2> pushed_{};
};

}  // namespace

class TestViewWindow : public QObject {
    Q_OBJECT

private slots:
    void script_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<int>("scrollBack");
        QTest::addColumn<bool>("frozen");
        QTest::addColumn<int>("channel1Scroll");
        QTest::newRow("live, Left pauses a sample back") << "p10 L" << true << 1 << false << 1;
        QTest::newRow("live, nothing behind the window: Left does nothing") << "p3 L" << false << 0 << false << 0;
        QTest::newRow("a pause freezes the tick grid's picture") << "p10 P" << true << 0 << true << 0;
        // A paused window stays on its samples while new ones arrive, so its distance from the
        // newest grows by one per round.
        QTest::newRow("paused, rounds of points keep the window back") << "p10 P p2" << true << 2 << true << 2;
        QTest::newRow("paused, a channel behind keeps back by its own points") << "p10 P c0 c0 c1" << true << 2 << true << 1;
        // 36 values arrive and 20 are kept, so a window of 5 can lie at most 20 - 5 = 15 back; its
        // old samples are gone and it rests on the oldest ones.
        QTest::newRow("paused, points stop at the oldest") << "p6 P p30" << true << 15 << true << 15;
        // 12 values less the window's 5 leave 7 to go back.
        QTest::newRow("Home goes to the oldest value received") << "p12 H" << true << 7 << false << 7;
        QTest::newRow("Home within the history's length") << "p30 H" << true << 15 << false << 15;
        QTest::newRow("Page Up goes a page back") << "p12 PU" << true << 5 << false << 5;
        QTest::newRow("Page Up twice stops at the oldest") << "p12 PU PU" << true << 7 << false << 7;
        QTest::newRow("Page Down comes a page forward") << "p20 H PD" << true << 10 << false << 10;
        // Reaching the newest sample does not resume: going live again takes End or an explicit
        // resume.
        QTest::newRow("Right at the newest stays paused") << "p10 L R" << true << 0 << false << 0;
        QTest::newRow("End returns to the live picture") << "p10 H E" << false << 0 << false << 0;
        QTest::newRow("a notch back pauses a sample back") << "p10 w120" << true << 1 << false << 1;
        QTest::newRow("half notches add up") << "p10 w60 w60" << true << 1 << false << 1;
        // 120 is one notch, so three notches back and one forward leave 2.
        QTest::newRow("a turn forward while paused") << "p10 w360 w-120" << true << 2 << false << 2;
        QTest::newRow("the largest turn stops at the oldest") << "p10 w2147483647" << true << 5 << false << 5;
        QTest::newRow("a write past the oldest is held there") << "p10 s99" << true << 5 << false << 5;
        QTest::newRow("a negative write is the newest") << "p10 s3 s-4" << true << 0 << false << 0;
        // The three rounds had moved the window 3 back; clearing takes that to 0 but keeps both
        // the pause and the freeze.
        QTest::newRow("a cleared history keeps the pause, at its start") << "p10 P p3 X" << true << 0 << true << 0;
        QTest::newRow("resumed after a move") << "p10 s3 U" << false << 0 << false << 0;
        QTest::newRow("a Span's window is not frozen") << "S p10 P" << true << 0 << false << 0;
    }
    void script()
    {
        QFETCH(QString, script);
        TScript run;
        run.Run(script.toStdString());
        // QTEST compares with the column of that name in the current row.
        QTEST(run.View.Paused(), "paused");
        QTEST(run.View.ScrollBack(), "scrollBack");
        QTEST(run.View.Frozen(), "frozen");
        QTEST(run.View.ChannelScroll(1), "channel1Scroll");
    }

    // A frozen picture keeps the values it showed, newest first, while the
    // history moves on; a live turn forward is left to the parent.
    void frozenValuesAndPassedTurns()
    {
        TScript run;
        // 35 values arrive and 20 are kept, so the history holds 16 to 35 and none of the ten
        // values shown at the pause. The picture must therefore come from a copy of its own.
        run.Run("p10 P p25");
        QCOMPARE(run.View.Shown(0).size(), std::size_t(10));
        QCOMPARE(run.View.Shown(0).front(), 10.0);
        QCOMPARE(run.View.Shown(0).back(), 1.0);

        TScript live;
        // A live picture has nothing newer to turn to, so the move is Pass and the picture stays
        // live. Half a notch back, below, is not passed on: it counts towards a whole one.
        live.Run("p10 w-120");
        QCOMPARE(live.LastMove, (TViewWindow::TMove{TViewWindow::TMove::TWhat::Pass, 0}));
        QVERIFY(!live.View.Paused());
        live.Run("w60");
        QCOMPARE(live.LastMove, (TViewWindow::TMove{TViewWindow::TMove::TWhat::Nothing, 0}));
    }
};

QTEST_APPLESS_MAIN(TestViewWindow)
#include "tst_viewwindow.moc"
