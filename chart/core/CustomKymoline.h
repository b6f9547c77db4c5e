#pragma once

#include <kymoline/Export.h>
#include <kymoline/ChannelHistory.h>
#include <kymoline/GraphicControl.h>
#include <kymoline/KymolineClock.h>
#include <kymoline/KymolineFeed.h>
#include <kymoline/PopupMenu.h>
#include <kymoline/RangeError.h>
#include <kymoline/private/RowScale.h>
#include <kymoline/private/SpanMapping.h>
#include <kymoline/private/TickMapping.h>
#include <kymoline/private/TimeMapping.h>
#include <kymoline/private/TimeView.h>
#include <kymoline/private/TraceCache.h>
#include <kymoline/private/ViewWindow.h>

#include <QByteArray>
#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QAction;

namespace Kymoline {

class TChannelMenu;
class TDataCommands;
class TFeedSet;

// What both editions of the strip chart share: the published scale and grid
// properties, the channel histories, point intake, the channel menu, the
// pause and scroll-back, and saving what was plotted. The editions differ in
// how they draw and in what a property write or a channel toggle shows at once.
class KYMOLINE_EXPORT TCustomKymoline : public TGraphicControl {
    Q_OBJECT
    // Through the meta-object (setProperty, Qt Designer) a write never raises:
    // a value out of range changes nothing and logs a warning that names the
    // property and its range. The C++ setters below raise ERangeError.
    Q_PROPERTY(QColor ColorBackground READ ColorBackgroundQColor WRITE setColorBackground)
    Q_PROPERTY(QColor ColorGrid READ ColorGridQColor WRITE setColorGrid)
    Q_PROPERTY(int HGridCount READ HGridCount WRITE MetaSetHGridCount)
    Q_PROPERTY(int Min READ Min WRITE setMin)
    Q_PROPERTY(int Max READ Max WRITE setMax)
    Q_PROPERTY(double RangeMin READ RangeMin WRITE MetaSetRangeMin)
    Q_PROPERTY(double RangeMax READ RangeMax WRITE MetaSetRangeMax)
    Q_PROPERTY(int HTickCount READ HTickCount WRITE MetaSetHTickCount)
    Q_PROPERTY(int HistoryLength READ HistoryLength WRITE MetaSetHistoryLength)
    Q_PROPERTY(bool Paused READ Paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(int ScrollBack READ ScrollBack WRITE setScrollBack NOTIFY scrollBackChanged)
    Q_PROPERTY(bool DataCommands READ DataCommands WRITE setDataCommands)
    Q_PROPERTY(int Span READ Span WRITE MetaSetSpan)
    Q_PROPERTY(TRangePolicy RangePolicy READ RangePolicy WRITE setRangePolicy)
    Q_PROPERTY(int FrameRate READ FrameRate WRITE MetaSetFrameRate)
    Q_PROPERTY(TXAxis XAxis READ XAxis WRITE setXAxis)
    Q_PROPERTY(double TimeSpan READ TimeSpan WRITE MetaSetTimeSpan)
    Q_PROPERTY(double GapTime READ GapTime WRITE MetaSetGapTime)
    Q_PROPERTY(TTimeBase TimeBase READ TimeBase WRITE setTimeBase)

public:
    static constexpr int MaxHistoryLength = 1000000;
    static constexpr int MaxChannels = TKymolineFeed::MaxChannels;
    static constexpr int MaxFrameRate = 1000;
    static constexpr double MinTimeSpan = 1e-3, MaxTimeSpan = 864000;  // 1 ms to 10 days

    // What a value outside Min..Max does. Raise: AddPoint raises ERangeError
    // and stores nothing. Clip: it is stored, and drawn on the edge it lies
    // beyond. Fit: it is stored, and the scale follows the values in view
    // (Min and Max keep what the program set, for the next Raise or Clip).
    enum class TRangePolicy : int { Raise, Clip, Fit };
    Q_ENUM(TRangePolicy)
    // What lies across the width. Samples: the values in the order they
    // came, one step per round of points (see HTickCount and Span). Time:
    // TimeSpan seconds of the values' times, the picture moving with the
    // chart's clock at every frame like paper under a pen. On the clock the
    // keys and the wheel move ViewEnd instead of ScrollBack (Left and Right a
    // tenth of the width, Page Up and Page Down a width, Home to the oldest
    // value, End back to live), and Ctrl+wheel, + and - zoom TimeSpan around
    // the pointer.
    enum class TXAxis : int { Samples, Time };
    Q_ENUM(TXAxis)
    // How times are shown. Elapsed: as seconds ("12.345 s"). WallClock: the
    // times are seconds since the Unix epoch, shown as local clock time
    // ("10:31:07.250").
    enum class TTimeBase : int { Elapsed, WallClock };
    Q_ENUM(TTimeBase)

    TColor ColorBackground() const { return colorBackground_; }
    void setColorBackground(TColor color) { WriteDrawingProperty(colorBackground_, color); }  // clBlack
    // The colour properties as Qt (and forms made with Designer) write them;
    // an invalid colour changes nothing.
    void setColorBackground(const QColor &color);
    TColor ColorGrid() const { return colorGrid_; }
    void setColorGrid(TColor color) { WriteDrawingProperty(colorGrid_, color); }  // clGreen
    void setColorGrid(const QColor &color);
    quint8 HGridCount() const { return hGridCount_; }
    void setHGridCount(quint8 count) { WriteDrawingProperty(hGridCount_, count); }  // 0..255
    quint8 HTickCount() const { return hTickCount_; }
    void setHTickCount(quint8 count);
    int Min() const { return min_; }
    void setMin(int min) { min_ = min, rangeMin_ = min; }  // no repaint: stored points are never re-checked
    int Max() const { return max_; }
    void setMax(int max) { max_ = max, rangeMax_ = max; }
    // The range as real values, which Raise checks against and Raise and
    // Clip draw (1 and 10 by default, as Min and Max, which write them as
    // whole numbers): a 0 to 3.3 V input keeps its range. A value that is not
    // finite raises ERangeError and changes nothing (through the meta-object:
    // a warning); Min() and Max() then read the whole numbers at or just
    // outside them.
    double RangeMin() const { return rangeMin_; }
    void setRangeMin(double min);
    double RangeMax() const { return rangeMax_; }
    void setRangeMax(double max);
    // Both at once: min below max, or ERangeError and nothing changed.
    void setRange(double min, double max);

    // Values kept per channel (100 by default), 1 to MaxHistoryLength; other
    // lengths raise ERangeError and change nothing, and so does a length the
    // memory cannot hold (std::bad_alloc).
    int HistoryLength() const { return history_.Length(); }
    void setHistoryLength(int length);
    // While paused (off by default) points are still checked and recorded,
    // but the picture stands still, however long the pause: each channel's
    // window keeps back by the points it has received since, and what leaves
    // the history meanwhile stays in the picture until the window is moved.
    // Un-pausing shows the live picture.
    bool Paused() const { return view_.Paused(); }
    void setPaused(bool paused);
    // How many of the newest samples lie right of the visible window (0 by
    // default). A write moves the window, kept between the newest value and
    // the oldest one received, and pauses a live chart; while paused, each
    // round of new points raises it by one; un-pausing sets 0. The wheel and
    // (with focus) Left, Right, Page Up, Page Down and Home move it too, and
    // End returns to the live picture.
    int ScrollBack() const { return view_.ScrollBack(); }
    void setScrollBack(int samples);
    // Off by default. On: after a separator below the channel items the menu
    // offers "Pause" (or "Resume"), "Save values..." and "Save picture...".
    bool DataCommands() const;
    void setDataCommands(bool on);

    // The history as CSV (RFC 4180, UTF-8): a field per channel with its
    // caption (an empty one as ""), then one line per slot from the oldest to
    // the newest, a value per channel as text that reads back as the same
    // double (an integer as an integer); a slot a channel never received, or
    // NaN, is an empty field, and a slot no channel received has no line.
    // A regular file is written whole or not at all (a temporary file takes
    // its name when complete); any other file that exists (a device, a FIFO)
    // is written straight into and stays what it is. Returns false on
    // failure, with SaveError() naming the file and the reason; never raises.
    // On the clock (XAxis Time) a "time" field comes first, and a line per
    // distinct time, oldest first, holds each channel's value at that time
    // (empty where it has none; a channel's repeated time gives a line each).
    Q_INVOKABLE bool SaveValues(const QString &FileName) const;
    // What the chart shows now, as PNG at the screen's device pixel ratio;
    // written and failing as SaveValues. A picture that could not be made (a
    // colour handler raised, the chart has no area) fails and writes nothing.
    Q_INVOKABLE bool SavePicture(const QString &FileName) const;
    // Why the last save failed; empty after a save that succeeded.
    QString SaveError() const { return saveError_; }

    // Appends Value to channel Index (a new channel when Index is one past the
    // last), names the channel Caption and shows the new picture. Raises
    // ERangeError, changing nothing, when Value lies outside Min..Max or Index
    // is negative or skips a channel. The picture is painted before it
    // returns: an error a program's handler raises while it paints (the full
    // edition's OnColorQuery) comes out here too, with the point stored.
    void AddPoint(int Index, int Value, const QString &Caption);
    // The same for a real value, which comes back exactly as it went in (the
    // CSV, the accessible text). NaN stands for no value: the trace breaks
    // there. Index may be up to MaxChannels - 1.
    void AddPoint(int Index, double Value, const QString &Caption);
    // The same at the caller's time, in seconds (AddPoint takes Now()). A
    // time that is not finite or lies before the channel's newest raises
    // ERangeError and stores nothing: a channel's times never go back.
    void AddPointAt(int Index, double Time, double Value, const QString &Caption);
    // The chart's clock: seconds since it was made, never going back.
    double Now() const { return clock_.Now(); }

    // A way in for another thread: see TKymolineFeed. The chart takes what
    // its feeds hold FrameRate times a second, and repaints once for all of
    // it; a value never raises there: outside Min..Max under Raise it is
    // stored, drawn on the edge and counted by OutOfRange(). Call on the
    // chart's thread; the feed may then go to any thread.
    std::shared_ptr<TKymolineFeed> OpenFeed(std::size_t capacity = TKymolineFeed::DefaultCapacity);
    // Takes what the feeds hold now, as each frame does (before a save, say).
    Q_INVOKABLE void TakeFeeds();
    // Frames a second in which the feeds are emptied (60 by default, 1 to
    // MaxFrameRate; other values raise ERangeError and change nothing).
    int FrameRate() const;
    void setFrameRate(int rate);
    // Values stored outside Min..Max (under Raise through a feed, under Clip
    // from anywhere) since construction or Clear().
    quint64 OutOfRange() const { return outOfRange_; }
    // Values a feed brought with a time the chart refused (not finite, or
    // before their channel's newest), since construction or Clear().
    quint64 OutOfOrder() const { return outOfOrder_; }

    // How many samples lie across the width (0 by default: the HTickCount
    // samples of the tick grid), up to MaxHistoryLength; the chart draws at
    // most HistoryLength. Where a pixel column holds more than one sample,
    // the trace draws the column from the least to the greatest of them, so
    // that a single spike stays in sight. Negative spans raise ERangeError.
    int Span() const { return span_; }
    void setSpan(int samples);
    TXAxis XAxis() const { return xAxis_; }  // Samples
    void setXAxis(TXAxis axis);
    // Seconds across the width on the clock (10 by default, MinTimeSpan to
    // MaxTimeSpan; others raise ERangeError and change nothing). A pixel
    // column covers TimeSpan / width seconds and is drawn from the least to
    // the greatest of its values.
    double TimeSpan() const { return timeSpan_; }
    void setTimeSpan(double seconds);
    // On the clock, two values further apart than this many seconds are not
    // joined (0 by default: any two are); negative or not finite raises
    // ERangeError.
    double GapTime() const { return gapTime_; }
    void setGapTime(double seconds);
    TTimeBase TimeBase() const { return timeBase_; }  // Elapsed
    void setTimeBase(TTimeBase base);
    // A time as the chart shows it (see TimeBase), with as many decimals as
    // a step of step seconds needs.
    QString TimeString(double time, double step) const;
    // The time at the right edge of the picture on the clock: the newest
    // time stored, carried forward by the chart's clock since it came.
    double ViewEnd() const;
    // Moves the right edge to time (a finite time; others raise ERangeError),
    // pausing a live chart; un-pausing returns to the newest.
    void setViewEnd(double time);
    // The value channel shows at the right edge of the view: live, its
    // newest; paused or scrolled back, the last one at or before the edge
    // (on the clock, the last at or before ViewEnd()). NaN where it has none
    // there, or no such channel.
    double EdgeValue(int channel) const;
    TRangePolicy RangePolicy() const { return rangePolicy_; }  // Raise
    void setRangePolicy(TRangePolicy policy);
    // The values at the bottom and the top of the picture, in that order: Min
    // and Max, or under Fit the round limits around the values in view (on
    // the clock, in view of the picture being drawn or last drawn).
    std::pair<double, double> ViewRange() const;
    // A value as the chart writes it: what reads back as the same double, or
    // "no value" for NaN.
    static QString ValueString(double value);
    // The values drawn at column x, a visible channel after another, as
    // ValueString writes them and separated by "; " ("no value" where no
    // channel has one there). On the clock, after the column's time and a
    // colon: "12.34 s: 60; 160".
    QString ValuesAt(int x) const;
    // The value channel's trace shows at column x (as the value hint reads
    // it); NaN where it shows none, or no such channel.
    double ValueAtColumn(int channel, int x) const;
    // On the clock, in the picture last drawn: the time at the left edge of
    // column x, and the column whose span of time holds time (which may lie
    // outside the width). In samples: NaN, and 0.
    double ColumnTime(int x) const;
    int TimeColumn(double time) const;
    // Whether the chart shows what it holds in ways integer points on a
    // fixed scale never needed: a real value or NaN stored, a Span, or a
    // policy other than Raise. The value hint then shows the values drawn
    // under the pointer instead of the value of the pointer's row.
    bool ShowsRealValues() const
    {
        return realValues_ || span_ > 0 || rangePolicy_ != TRangePolicy::Raise || xAxis_ == TXAxis::Time ||
               rangeMin_ != min_ || rangeMax_ != max_;
    }

    // A grid line as the axis widgets label it: its row (or column) and the
    // value (or time) that stands there.
    struct TGridLine {
        int At = 0;
        double Value = 0;
        bool operator==(const TGridLine &) const = default;
    };
    // The horizontal grid lines, top first, with the values of the range in
    // view now.
    std::vector<TGridLine> ValueGridLines() const;
    // The vertical grid lines, left first: on the clock the time of each in
    // the picture last drawn (ViewEnd then), else the tick lines with the
    // samples they lie back from the newest value, as a negative count.
    std::vector<TGridLine> XGridLines() const;
    // Seconds between the grid lines on the clock (their labels' precision).
    double TimeGridStep() const;

    // Every channel back to its state after construction: one channel of
    // zeros, visible, no menu items; the history length and the look stay. A
    // paused chart stays paused, at the cleared picture.
    Q_INVOKABLE void Clear();
    // Channel index forgets its values, and its trace starts anew (as a new
    // channel's); its caption, colour and visibility stay. A paused chart
    // stays paused, its picture taken anew without them. An index that is not a
    // channel's changes nothing. A feed clears a channel in order with its
    // values (TKymolineFeed::ClearChannel).
    Q_INVOKABLE void ClearChannel(int index);
    // Hides or shows channel index, as its menu item does; an index that is
    // not a channel's changes nothing. An error a program's handler raises
    // while the chart draws the change is shown through the error display.
    Q_INVOKABLE void SetChannelVisible(int index, bool visible);

    ~TCustomKymoline() override;

    QSize sizeHint() const override { return {300, 150}; }
    QSize minimumSizeHint() const override { return {60, 40}; }

    const TChannelHistory &History() const { return history_; }
    int LastChannel() const { return history_.LastChannel(); }
    bool ChannelVisible(int index) const { return history_.Visible(index); }
    // The menu is the program's too: it may add its own actions. The chart
    // knows its channel items by its own record, never by their position.
    TPopupMenu *ChannelMenu() const;
    // Channel index's menu item; null until the channel's first point.
    TMenuItem *ChannelItem(int index) const;

    // Handlers of the channel menu's items.
    void MeasureChannelItem(TMenuItem *Sender, TCanvas &ACanvas, int &Width, int &Height);
    void DrawChannelItem(TMenuItem *Sender, TCanvas &ACanvas, const QRect &ARect, bool Selected);
    void ToggleChannel(TMenuItem *Sender);
    // What choosing channel index's menu item does, for a channel with or
    // without an item yet (channel 0 exists before its first point).
    void ToggleChannelAt(int index);

signals:
    void pausedChanged(bool paused);
    void scrollBackChanged(int samples);
    // From the menu, the accessible action and SetChannelVisible alike.
    void channelVisibilityChanged(int index, bool visible);

protected:
    explicit TCustomKymoline(QWidget *owner);
    // The last steps of construction, which show through the edition: run at
    // the end of each edition's constructor.
    void FinishConstruction();

    // Colour of channel index's trace and menu caption.
    virtual TColor ChannelColor(int index) const;
    // Draws every visible channel's trace with a 1-pixel pen: the value k
    // points back from the newest one in the channel's window lies at
    // columns[k], for every k the span holds and the history reaches.
    void DrawChannelTraces(TCanvas &canvas, std::span<const int> columns, const TRowScale &scale) const;
    // Channel i's rows on the tick grid for the newest of up to samples
    // values of its window (Gap for no value), newest first, kept under
    // their key while what they show stays; a frozen picture's are worked
    // out into scratch, with no key.
    const TTickRows &TickRows(int i, int samples, const TRowScale &scale, TTickRows &scratch) const;
    // Visible, and in the picture (a paused one holds the channels it began with).
    bool ChannelDrawn(int index) const;
    // How many values a trace joins when the history holds enough (the
    // window): Span's, or the tick grid's.
    int WindowSamples() const;
    virtual int TickWindowSamples() const = 0;
    // On the clock: the columns of the vertical grid lines, at round times
    // about HTickCount across the width, moving with the trace. A picture
    // starts here: it fixes the time at its right edge (ViewEnd now), which
    // its traces and the values under the pointer then read.
    std::span<const int> TimeGridColumns() const;
    // Draws every visible channel's trace on the clock (see XAxis).
    void DrawTimeTraces(TCanvas &canvas, const TRowScale &scale) const;
    // Draws every visible channel's trace across width pixels at Span
    // samples, a column at a time (see Span).
    void DrawSpanTraces(TCanvas &canvas, const TRowScale &scale) const;
    void TraceSpanColumns(int channel, const TTraceKey &key, const TRowScale &scale, TSpanTrace &trace) const;
    // While scrolled back: where the window lies in the history, as a bar
    // ScrollBarHeight pixels high along the bottom edge.
    static constexpr int ScrollBarHeight = 3;
    void DrawScrollPosition(TCanvas &canvas) const;
    // Max on row first, Min on row first + span, on the current scale; kept
    // between pictures while height and range stay.
    std::shared_ptr<const TRowScale> ScaleRows(int span, int first) const;
    // The edition's grid: the rows of its horizontal lines, the columns of
    // its tick lines (left first), and its scale's rows (Max on first, Min
    // span rows below).
    virtual std::vector<int> HGridRows() const = 0;
    virtual std::vector<int> TickLines() const = 0;
    virtual std::pair<int, int> ValueRows() const = 0;
    // The gaps between its horizontal lines from Min to Max (and the
    // picture's edges, where no line stands): under Fit each holds a round
    // step, and each line stands on a round value.
    virtual int ValueDivisions() const = 0;
    // What the edition shows after a stored point, a written colour or grid
    // count (changed or not), a written tick count and a toggled channel.
    virtual void PointAdded() = 0;
    virtual void GridPropertyWritten(bool changed) = 0;
    virtual void TickCountWritten(bool changed) = 0;
    virtual void ChannelToggled() = 0;
    // What the edition shows after a frame's values from the feeds.
    virtual void FeedTaken() { Invalidate(); }

    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    template <class T> void WriteDrawingProperty(T &field, T value)
    {
        const bool changed = field != value;
        field = value;
        GridPropertyWritten(changed);
    }
    QColor ColorBackgroundQColor() const { return QColor(ColorToRgb(colorBackground_)); }
    QColor ColorGridQColor() const { return QColor(ColorToRgb(colorGrid_)); }
    void MetaSetHGridCount(int count);
    void MetaSetHTickCount(int count);
    void MetaSetHistoryLength(int length);
    void MetaSetSpan(int samples);
    void MetaSetFrameRate(int rate);
    void setRange(double min, double max, bool ordered);
    void MetaSetRangeMin(double min);
    void MetaSetRangeMax(double max);
    void MetaSetTimeSpan(double seconds);
    void MetaSetGapTime(double seconds);
    // Frames run while the picture moves with the clock, or a feed is open.
    void UpdateFrames();
    void Frame();
    // The keys, the wheel and the zoom on the clock; false when not the chart's.
    static std::optional<TViewWindow::TKey> ViewKey(int key);
    bool TimeKey(int qtKey, std::optional<TViewWindow::TKey> key);
    bool TimeWheel(QWheelEvent *event);
    bool MoveTime(TTimeView::TMove move);
    void ZoomTime(double notches, double fraction);
    double PointerFraction() const;
    // The oldest time kept in any channel (the live edge when none is).
    double OldestTime() const;
    // Stores value as channel index's newest at time (the channels up to it
    // made as needed), as a point does. A time the chart stamped that lies
    // before the channel's newest (another feed's, a caller's) is moved up
    // to it; a given one that does not fit (TimeFits) stores nothing.
    // Returns the time stored, NaN when nothing is.
    double Store(int index, double value, const QString *caption, TKymolineFeed::TTime time);
    bool TimeFits(int index, double time) const;
    void AddPointTimed(int Index, TKymolineFeed::TTime Time, double Value, const QString &Caption);
    void NewChannelsUpTo(int index);
    bool MakeChannelsUpTo(int index);
    void TakeFeedValues();
    // Received values are drawn on the edge of the scale.
    bool ClampsValues() const;
    bool MetaInRange(const char *property, long long value, long long lowest, long long highest) const;

    // What channel index's trace reads, and the mapping that lays it out now.
    TChannelWindow ChannelWindow(int index) const;
    const TColumnMapping &Mapping() const;
    void DrawTraces(TCanvas &canvas, TColumnMapping &mapping, const TRowScale &scale) const;
    void ClearChannels();
    void ClearChannelRow(int index);
    // Does what a key or a wheel turn asked of the window; false when it was
    // not for the chart.
    bool MoveView(TViewWindow::TMove move);
    // Emits scrollBackChanged, once, when the call that may move the window
    // ends (a slot may do anything, deleting the chart too).
    class TScrollNotice {
    public:
        explicit TScrollNotice(TCustomKymoline *chart) : chart_(chart), before_(chart->ScrollBack()) {}
        TScrollNotice(const TScrollNotice &) = delete;
        TScrollNotice &operator=(const TScrollNotice &) = delete;
        ~TScrollNotice();

    private:
        QPointer<TCustomKymoline> chart_;
        int before_;
    };
    bool SaveFailed(const QString &fileName, const QString &reason) const;
    // The CSV in parts of about CsvChunk bytes: each call appends the next
    // part, returning false with the last.
    static constexpr qsizetype CsvChunk = 1 << 20;
    QByteArray CsvHeader(const char *first) const;
    std::function<bool(QByteArray &)> SlotCsv() const;
    std::function<bool(QByteArray &)> TimedCsv() const;

    TColor colorBackground_ = clBlack;
    TColor colorGrid_ = clGreen;
    quint8 hGridCount_ = 5;
    quint8 hTickCount_ = 10;
    int min_ = 1;
    int max_ = 10;
    double rangeMin_ = 1;   // min_ unless a real range was written
    double rangeMax_ = 10;
    TChannelHistory history_;
    std::unique_ptr<TChannelMenu> channelMenu_;
    mutable TRowScaleCache rowScales_;
    mutable TTickMapping tickMapping_;
    mutable TSpanMapping spanMapping_;
    mutable TTimeMapping timeMapping_;
    mutable std::vector<int> timeGrid_;  // TimeGridColumns
    mutable double pictureEnd_ = 0;      // the right edge's time of the picture on the clock
    std::vector<TGridLine> TimeLines(double end) const;
    int span_ = 0;
    TXAxis xAxis_ = TXAxis::Samples;
    double timeSpan_ = 10;
    double gapTime_ = 0;
    TTimeBase timeBase_ = TTimeBase::Elapsed;
    TTimeView timeView_;
    TRangePolicy rangePolicy_ = TRangePolicy::Raise;
    quint64 outOfRange_ = 0;
    quint64 outOfOrder_ = 0;
    TKymolineClock clock_;
    bool realValues_ = false;  // a value with a fraction, or NaN, was stored
    std::unique_ptr<TFeedSet> feeds_;
    bool memoryShort_ = false;     // a channel could not be made, and it was said
    static constexpr std::size_t HeadroomBytes = std::size_t(16) << 20;
    TViewWindow view_{history_, [this] {
        return TViewWindow::TShape{WindowSamples(), rangePolicy_ == TRangePolicy::Raise, span_ == 0};
    }};
    std::unique_ptr<TDataCommands> dataCommands_;  // not in the menu by default
    mutable QString saveError_;

};

}  // namespace Kymoline
