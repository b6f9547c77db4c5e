#pragma once

#include "Cursors.h"
#include "RememberedSetup.h"
#include "LaneRoutes.h"
#include "PlotOptions.h"
#include "Source.h"

#include <uKymoline.h>

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace Kymoline {
class TKymolineValueAxis;
}

class QLabel;

namespace Kymoplot {

class TConsolePanel;
class TIntake;
class TLaneStack;
class TLegend;
class TPlotLane;
class TSharedAxis;
class TStatusLine;

// The plotter's window: its lanes (each a chart, its value axis, its
// legend) fill it, one above another on one X axis, with what went wrong
// beyond the source under them; the status line tells how the source
// stands and what has come; the key map binds the commands. A channel moves
// from lane to lane with its values (a legend entry dropped on a lane).
class TPlotWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit TPlotWindow(const TPlotOptions &options, QWidget *parent = nullptr);

    ~TPlotWindow() override;

    using TFeed = std::shared_ptr<Kymoline::TKymolineFeed>;
    static constexpr int MaxLanes = 8;

    // The top lane's, on which the keys act (the others follow it).
    TKymoline *Chart() const;
    Kymoline::TKymolineValueAxis *Axis() const;
    TLegend *Legend() const;
    int Lanes() const { return int(lanes_.size()); }
    TPlotLane *Lane(int lane) const { return lanes_[std::size_t(lane)]; }
    // A feed for each lane's chart, which the intake pushes into; the window
    // keeps them to count what they drop, and opens lanes made later with
    // the same capacity.
    std::vector<TFeed> OpenFeeds(std::size_t capacity);
    // Shows what intake has taken and what the feeds have dropped (feed: the
    // only lane's, when not opened by OpenFeeds); both outlive the window's
    // use of them (until Watch(nullptr)).
    void Watch(TIntake *intake, TFeed feed = {});
    // Moves channel to lane (Lanes(): a new lane under the others) with the
    // values its chart holds; a lane it leaves empty closes. False when the
    // channel is already there, is none yet, or no lane is left.
    bool MoveChannel(int channel, int lane);
    // Closes lane (never the only one); its channels go to the lane above
    // it (the top lane's to the one below).
    bool CloseLane(int lane);
    // Cursor A or B at a time (on the clock) or a column of the charts (in
    // samples), as a click (Shift+click for B) in a lane sets it; Escape
    // clears both.
    void SetCursor(TCursors::TWhich which, double position);
    void ClearCursors();
    const TCursors &Cursors() const { return cursors_; }
    // The cursors' times (or samples), B - A and its rate, under the lanes.
    QString CursorText() const;
    // Each channel's least, greatest, mean and standard deviation in view
    // (between the cursors when both are set) in the legends (off by default).
    void ShowStatistics(bool shown);
    bool StatisticsShown() const { return statistics_; }
    // The console under the lanes (Ctrl+T shows and hides it).
    TConsolePanel *Console() const { return console_; }
    void ShowConsole(bool shown);
    bool ConsoleShown() const;
    // A source the console's text may go to: Send takes the text with the
    // line end after it; empty when the source takes none, Why saying so.
    struct TSender {
        QString Name;  // as the console's chooser shows it
        std::function<void(const QByteArray &)> Send;
        QString Why;
    };
    // Where the console's text goes (several: the one chosen), with lineEnd after it.
    void SetSenders(std::vector<TSender> senders, const std::string &lineEnd);
    void SetSender(std::function<void(const QByteArray &)> send, const QString &why, const std::string &lineEnd)
    {
        SetSenders({{QString(), std::move(send), why}}, lineEnd);
    }

    // What to keep for the next run with this source, and how to show what
    // was kept (the lanes come in through the options).
    TRememberedSetup Setup() const;
    void Restore(const TRememberedSetup &setup);

public slots:
    // How a sending to source went: why it failed (shown in the console), or empty.
    void ShowSent(const QString &failure, int source = 0);
    // How a source stands, as the status bar shows it.
    QString SourceText(int source = 0) const;
    QString CountsText() const;
    QString CountsToolTip() const;
    // Where the view stands when paused or scrolled back; empty when live.
    QString ViewText() const;
    // The last line of text the source printed among its data, as the status bar shows it.
    QString DeviceText() const;
    // What went wrong beyond the source (the record, the memory), in full
    // under the chart; empty when all is well.
    QString WarningText() const;
    // Reads the intake, the chart's range and the clock now, as ten times a second.
    void Refresh();
    // Asks where to save the window's picture (see TWindowPicture), taken now.
    void SavePicture();
    // Takes all the feed holds and stands paused with time (NaN: the
    // newest) at the right edge: a record loaded whole, to be browsed.
    void StandAt(double time);

public slots:
    void ShowSourceState(Kymoplot::TSource::TState state, const QString &text, int source = 0);
    // A message from the chart (the memory it could not get), shown until
    // the program ends.
    void ShowWarning(const QString &text);

private:
    void RefreshWarning();
    void RefreshView();
    void ShowSendable(int target);
    TPlotLane *MakeLane(const TLaneRule *rule);
    bool Move(int channel, int lane);
    void LayOutLanes();
    void TakeAll();
    // Carries what from's chart holds of channel into to's chart.
    void Carry(int channel, TLaneRoutes::TRoute from, TLaneRoutes::TRoute to);
    // Moves channel to lane through the intake, carrying its values (false: it did not move).
    bool Carried(int channel, int lane);
    bool RemoveLane(int lane);
    void CloseEmptied();
    void RefreshCursors();
    // Now, as the console's lines are stamped (seconds since the intake's start).
    double Seconds() const;

    TPlotOptions options_;
    TLaneStack *stack_ = nullptr;
    std::vector<TPlotLane *> lanes_;
    TSharedAxis *sharedAxis_ = nullptr;
    std::vector<TFeed> feeds_;  // by lane
    std::size_t feedCapacity_ = Kymoline::TKymolineFeed::DefaultCapacity;
    quint64 closedDropped_ = 0;  // what the feeds of closed lanes dropped
    std::vector<TPlotLane *> left_;  // lanes a channel has left since, to close when empty
    bool dragging_ = false;  // a legend entry is being dragged: no lane is closed meanwhile
    TCursors cursors_;
    bool statistics_ = false;
    TConsolePanel *console_ = nullptr;
    std::vector<TSender> senders_;  // by source
    QByteArray lineEnd_ = "\n";
    std::unique_ptr<TStatusLine> status_;
    QLabel *warning_ = nullptr;
    QString title_;  // as the options make it; " (paused)" is added while paused
    QString source_;  // as the command line names it
    QStringList chartWarnings_;
    QTimer refresh_;
    TIntake *intake_ = nullptr;
};

}  // namespace Kymoplot
