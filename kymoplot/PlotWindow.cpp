/*
 * Shows incoming values in a stack of charts and lets channels move between them while data keeps
 * arriving. The list of lanes and the list of feeds run parallel by lane number, and the intake
 * holds the matching routes, so a lane is added or removed in all three together. The feeds are to
 * be open and the intake set by Watch before a channel can move or a lane close; until then both
 * requests return false. A timer drives Refresh, which reads the intake and passes the result to
 * the lanes, cursors, console, status line and warning label.
 */
#include "PlotWindow.h"

#include <kymoline/KymolineValueAxis.h>

#include "Intake.h"
#include "ConsolePanel.h"
#include "ConsoleView.h"
#include "KeyMap.h"
#include "LaneStack.h"
#include "Legend.h"
#include "PlotLane.h"
#include "SharedAxis.h"
#include "StatusLine.h"
#include "WindowPicture.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace Kymoplot {

TPlotWindow::TPlotWindow(const TPlotOptions &options, QWidget *parent) : QMainWindow(parent), options_(options)
{
    QStringList sources;
    // With no more than one entry in Sources the name comes from Source. The conditional yields a
    // temporary vector, which the loop keeps alive until it ends.
    for (const TSourceAddress &address : options.Sources.size() > 1 ? options.Sources : std::vector{options.Source})
        sources << QString::fromStdString(address.Text);
    // Two sources "a" and "b" give "a+b" here, which later goes into the picture's file name, and
    // "a, b" in the window title.
    source_ = options.Replay.empty() ? sources.join(QLatin1Char('+')) : QString::fromStdString(options.Replay);
    QString source = options.Replay.empty() ? sources.join(QStringLiteral(", ")) : source_;
    if (options.Replay.empty() && options.Source.Kind == TSourceAddress::TKind::Stdin && sources.size() == 1)
        source = QStringLiteral("standard input");
    title_ = options.Title.empty() ? QStringLiteral("kymoplot - %1").arg(source) : QString::fromStdString(options.Title);
    setWindowTitle(title_);
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 4);
    stack_ = new TLaneStack(central);
    sharedAxis_ = new TSharedAxis(this);
    // Chart() takes the first lane without a check, so at least one lane must exist before the
    // connections below ask for it.
    if (options.Lanes.empty())
        lanes_.push_back(MakeLane(nullptr));
    for (const TLaneRule &rule : options.Lanes)
        lanes_.push_back(MakeLane(&rule));
    LayOutLanes();
    connect(stack_, &TLaneStack::channelDropped, this, [this](int channel, int lane) { MoveChannel(channel, lane); });
    // On the clock the clicked column is turned into a time, so the cursor stays with its moment
    // as the picture moves on. In samples mode the column itself is kept, and the values pass
    // under it.
    connect(stack_, &TLaneStack::chartClicked, this, [this](int x, bool b) {
        const double position = Chart()->XAxis() == TKymoline::TXAxis::Time ? Chart()->ColumnTime(x) : double(x);
        SetCursor(b ? TCursors::TWhich::B : TCursors::TWhich::A, position);
    });
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &TPlotWindow::ClearCursors);
    // The console under the lanes, hidden until Ctrl+T.
    auto *split = new QSplitter(Qt::Vertical, central);
    // ConsoleShown goes by the hidden flag alone, so a console dragged down to no height would
    // still count as shown.
    split->setChildrenCollapsible(false);
    split->addWidget(stack_);
    console_ = new TConsolePanel(split);
    split->addWidget(console_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    console_->hide();
    column->addWidget(split, 1);
    connect(console_, &TConsolePanel::sendRequested, this, [this](const QString &text) {
        const double now = Seconds();
        const int target = console_->Target();
        // The cast turns a negative target into a huge number, so one comparison covers both no
        // target and one past the end. A sender with an empty Send is refused here too.
        if (std::size_t(target) >= senders_.size() || !senders_[std::size_t(target)].Send) {
            console_->NoteFailure(QStringLiteral("this source takes no text"), now);
            return;
        }
        const TSender &sender = senders_[std::size_t(target)];
        // Noted before it is sent, so that a failure ShowSent reports stands below the text it
        // belongs to. The line end goes only to the source, not into the note.
        console_->NoteSent(senders_.size() > 1 ? sender.Name + QStringLiteral(": ") + text : text, now);
        sender.Send(text.toUtf8() + lineEnd_);
    });
    connect(console_, &TConsolePanel::targetChanged, this, &TPlotWindow::ShowSendable);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this), &QShortcut::activated, this,
            [this] { ShowConsole(!ConsoleShown()); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this), &QShortcut::activated, this, [this] {
        // Shown first, since ShowConsole puts the focus on the input line and the search must come
        // after that; it does nothing when the console is already open.
        ShowConsole(true);
        console_->ShowSearch();
    });
    // Whole sentences that must not be cut off as a status bar would.
    warning_ = new QLabel(central);
    warning_->setWordWrap(true);
    warning_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    warning_->setStyleSheet(QStringLiteral("color: #c00000"));
    warning_->hide();
    column->addWidget(warning_);
    setCentralWidget(central);
    Chart()->setFocus();

    status_ = std::make_unique<TStatusLine>(statusBar());
    // The keys get a function rather than a chart pointer, because the top lane can be closed and
    // another take its place.
    MapKeys(this, [this] { return Chart(); }, [this] { SavePicture(); });

    connect(Chart(), &TKymoline::pausedChanged, this, &TPlotWindow::RefreshView);
    connect(&refresh_, &QTimer::timeout, this, &TPlotWindow::Refresh);
    refresh_.start(100);
    resize(960, 540);
}

// Defined here because the header only declares TStatusLine, and destroying the unique_ptr to it
// needs the whole type.
TPlotWindow::~TPlotWindow() = default;

// Ask again after any change of lanes instead of keeping the pointer: removing the top lane
// deletes its chart.
TKymoline *TPlotWindow::Chart() const
{
    return lanes_.front()->Chart();
}

Kymoline::TKymolineValueAxis *TPlotWindow::Axis() const
{
    return lanes_.front()->Axis();
}

TLegend *TPlotWindow::Legend() const
{
    return lanes_.front()->Legend();
}

// Makes a lane and wires its signals, but does not enter it anywhere: the caller adds it to lanes_
// and then calls LayOutLanes. A null rule means a lane that no rule describes.
TPlotLane *TPlotWindow::MakeLane(const TLaneRule *rule)
{
    auto *lane = new TPlotLane(options_, rule, stack_);
    MapWidthKeys(lane->Chart());
    TLegend *legend = lane->Legend();
    connect(legend, &TLegend::dragStarted, this, [this] {
        dragging_ = true;
        // The argument says whether one more lane may still be made: true with 7 lanes, false with
        // 8.
        stack_->SetDragging(Lanes() < MaxLanes);
    });
    connect(legend, &TLegend::dragEnded, this, [this] {
        // Must be cleared before CloseEmptied runs, which returns at once while a drag is on.
        dragging_ = false;
        stack_->SetDragging(false);
        // Not now: the legend that dragged may be the one to go.
        QTimer::singleShot(0, this, &TPlotWindow::CloseEmptied);
    });
    connect(legend, &TLegend::statisticsToggled, this, &TPlotWindow::ShowStatistics);
    // Queued: the lane's own menu asks, and goes with the lane.
    connect(
        lane, &TPlotLane::closeRequested, this,
        [this, lane] {
            // The request arrives later, when the lane may have another number or be gone. The
            // pointer is therefore only compared with those in the list, not followed, until it is
            // found there.
            const auto at = std::find(lanes_.begin(), lanes_.end(), lane);
            if (at != lanes_.end())
                CloseLane(int(at - lanes_.begin()));
        },
        Qt::QueuedConnection);
    return lane;
}

// To be called after every change of lanes_: it gives the stack and the shared axis the same
// order, and lets a lane be closed only while there is another.
void TPlotWindow::LayOutLanes()
{
    stack_->SetLanes(lanes_);
    std::vector<TKymoline *> charts;
    for (TPlotLane *lane : lanes_) {
        charts.push_back(lane->Chart());
        lane->SetClosable(lanes_.size() > 1);
    }
    sharedAxis_->SetCharts(charts);
}

// Opens one feed per lane in lane order, replacing those kept before. Move refuses to act while
// the number of feeds differs from the number of lanes, so call this when the lanes are in place.
std::vector<TPlotWindow::TFeed> TPlotWindow::OpenFeeds(std::size_t capacity)
{
    feedCapacity_ = capacity;
    feeds_.clear();
    for (TPlotLane *lane : lanes_)
        feeds_.push_back(lane->Chart()->OpenFeed(capacity));
    return feeds_;
}

void TPlotWindow::Watch(TIntake *intake, TFeed feed)
{
    intake_ = intake;
    // A single feed replaces the whole list, which matches a window of one lane only.
    if (feed)
        feeds_ = {std::move(feed)};
    if (!intake)
        feeds_.clear();
    Refresh();
}

// Empties every feed into its chart. The intake receives this as a callback whenever a lane is
// added or removed or a channel moves, so that values pushed under the old routes reach the chart
// they were meant for.
void TPlotWindow::TakeAll()
{
    for (TPlotLane *lane : lanes_)
        lane->Chart()->TakeFeeds();
}

bool TPlotWindow::MoveChannel(int channel, int lane)
{
    // From a drop or a menu: nothing may unwind through Qt.
    try {
        return Move(channel, lane);
    } catch (const std::exception &error) {
        ShowWarning(QStringLiteral("cannot move the channel: %1").arg(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        ShowWarning(QStringLiteral("cannot move the channel"));
    }
    // Move refreshes on its own when it gets through; after an exception this shows whatever state
    // it stopped in.
    Refresh();
    return false;
}

bool TPlotWindow::Move(int channel, int lane)
{
    // A lane equal to Lanes() passes, since it asks for a new one: with 3 lanes numbered 0 to 2,
    // lane 3 is the one to be made.
    if (!intake_ || lane < 0 || lane > Lanes() || feeds_.size() != lanes_.size())
        return false;
    const TLaneRoutes::TRoute route = intake_->Routes().Route(channel);
    // A negative lane in the route means the channel has no place yet, so there is nothing to
    // carry.
    if (route.Lane < 0 || route.Lane == lane)
        return false;
    if (lane == Lanes()) {
        if (Lanes() >= MaxLanes)
            return false;
        TPlotLane *made = MakeLane(nullptr);
        // The feed is opened and entered beside its lane before the intake hears of it, because
        // Carry looks up both by the lane number the intake gives. The number asked for is then
        // the index of the new lane.
        TFeed feed = made->Chart()->OpenFeed(feedCapacity_);
        lanes_.push_back(made);
        feeds_.push_back(feed);
        LayOutLanes();
        sharedAxis_->Follow(Chart());
        intake_->AddLane(std::move(feed), [this] { TakeAll(); });
    }
    // Kept as a pointer, since lane numbers can shift before the emptied lane is looked at.
    TPlotLane *from = lanes_[std::size_t(route.Lane)];
    const bool moved = Carried(channel, lane);
    if (moved) {
        left_.push_back(from);
        // During a drag the lane only waits in left_; the end of the drag calls CloseEmptied for
        // it.
        if (!dragging_)
            CloseEmptied();
    }
    Refresh();
    return moved;
}

// Gives the intake the two steps it needs from the window: emptying the feeds, and copying the
// channel's values given its old and new route. Unlike Move it neither records the lane left
// behind nor refreshes, so the caller does both where needed.
bool TPlotWindow::Carried(int channel, int lane)
{
    return intake_->MoveChannel(channel, lane, [this] { TakeAll(); },
                                [this, channel](TLaneRoutes::TRoute from, TLaneRoutes::TRoute to) {
                                    Carry(channel, from, to);
                                });
}

// Under the intake's hold, with every feed taken: nothing of the channel
// comes meanwhile, and what comes after goes to its new lane, after these.
void TPlotWindow::Carry(int channel, TLaneRoutes::TRoute from, TLaneRoutes::TRoute to)
{
    TKymoline *source = lanes_[std::size_t(from.Lane)]->Chart();
    TKymoline *target = lanes_[std::size_t(to.Lane)]->Chart();
    Kymoline::TKymolineFeed &feed = *feeds_[std::size_t(to.Lane)];
    // A slot taken again starts empty.
    if (to.Slot <= target->LastChannel())
        target->ClearChannel(to.Slot);
    feed.SetCaption(to.Slot, intake_->Caption(channel));
    // A slot beyond the last channel of the old chart has no values there, so only the caption is
    // carried.
    if (from.Slot <= source->LastChannel()) {
        const Kymoline::TChannelHistory &history = source->History();
        const long long pushed = history.Pushed(from.Slot);
        // Indexes count from the first value ever pushed, so the loop starts at the oldest one to
        // be carried. With 1200 pushed and 1000 received it runs from 200 to 1199.
        for (long long index = pushed - history.Received(from.Slot); index < pushed; ++index) {
            // The history can be longer than the feed. Emptying a full feed into the chart makes
            // room, where pushing on would lose values.
            if (!feed.HasRoom(1))
                target->TakeFeeds();
            feed.PushAt(to.Slot, history.Times(from.Slot).At(index), history.At(from.Slot, index));
        }
        // Takes the remainder before the old slot is cleared. The clearing has to come last,
        // because history refers to the old chart's own store.
        target->TakeFeeds();
        // A channel hidden in its old lane stays hidden in the new one.
        target->SetChannelVisible(to.Slot, source->ChannelVisible(from.Slot));
        source->ClearChannel(from.Slot);
        source->SetChannelVisible(from.Slot, false);
    }
}

// Looks only at lanes a channel has left, so a lane that was empty from the start stays open.
// During a drag it returns with left_ untouched, and the call after the drag deals with it.
void TPlotWindow::CloseEmptied()
{
    if (dragging_ || !intake_)
        return;
    const std::vector<TPlotLane *> left = std::exchange(left_, {});
    const TLaneRoutes routes = intake_->Routes();
    for (TPlotLane *lane : left) {
        // A lane that two channels left is listed twice; once removed it is no longer found, and
        // the second entry is passed over.
        const auto at = std::find(lanes_.begin(), lanes_.end(), lane);
        if (at != lanes_.end() && routes.Channels(int(at - lanes_.begin())).empty())
            RemoveLane(int(at - lanes_.begin()));
    }
}

bool TPlotWindow::CloseLane(int lane)
{
    if (!intake_ || Lanes() <= 1 || lane < 0 || lane >= Lanes())
        return false;
    // Lane 2 empties into lane 1, and lane 0 into lane 1, which then becomes the top lane.
    const int into = lane > 0 ? lane - 1 : 1;
    bool removed = false;
    try {
        // Uses Carried and not Move, which would put the lane on the list for CloseEmptied and
        // might close it in the middle of this loop.
        for (const int channel : intake_->Routes().Channels(lane))
            Carried(channel, into);
        removed = RemoveLane(lane);
    } catch (const std::exception &error) {
        // Channels carried before the exception stay where they went, and the lane remains open.
        ShowWarning(QStringLiteral("cannot close the lane: %1").arg(QString::fromLocal8Bit(error.what())));
    }
    Refresh();
    return removed;
}

// The intake lets go of the lane first; if it refuses, nothing in the window has changed. Only
// then do the lane and its feed leave their lists, both at the same index.
bool TPlotWindow::RemoveLane(int lane)
{
    if (!intake_->RemoveLane(lane, [this] { TakeAll(); }))
        return false;
    TPlotLane *gone = lanes_[std::size_t(lane)];
    // Added to a running sum so that the total of dropped values does not fall when the feed goes.
    closedDropped_ += feeds_[std::size_t(lane)]->Dropped();
    lanes_.erase(lanes_.begin() + lane);
    feeds_.erase(feeds_.begin() + lane);
    // The stack and the shared axis get the shorter list before the lane is deleted, so neither is
    // left with a pointer to it.
    LayOutLanes();
    delete gone;
    // The deleted chart may have held the focus, and the keys act on the top chart.
    if (!Chart()->hasFocus())
        Chart()->setFocus();
    return true;
}

void TPlotWindow::ShowSourceState(TSource::TState state, const QString &text, int source)
{
    status_->ShowSource(source, state, text);
}

QString TPlotWindow::SourceText(int source) const
{
    return status_->SourceText(source);
}

QString TPlotWindow::CountsText() const
{
    return status_->CountsText();
}

QString TPlotWindow::CountsToolTip() const
{
    return status_->CountsToolTip();
}

QString TPlotWindow::ViewText() const
{
    return status_->ViewText();
}

QString TPlotWindow::DeviceText() const
{
    return status_->DeviceText();
}

// Paused on the clock: the time at the right edge, and how far that lies
// behind the newest value; in samples, how many lie right of the picture.
void TPlotWindow::RefreshView()
{
    TKymoline *chart = Chart();
    const bool paused = chart->Paused();
    QString text;
    if (paused && chart->XAxis() == TKymoline::TXAxis::Time) {
        const double end = chart->ViewEnd();
        text = QStringLiteral("paused at %1").arg(chart->TimeString(end, chart->TimeGridStep() / 10));
        // NaN compares false with everything, so without an intake the distance to the newest
        // value is left out.
        const double newest = intake_ ? intake_->NewestTime() : std::nan("");
        if (newest > end)
            text += QStringLiteral(", %1 s before the newest value").arg(QString::number(newest - end, 'f', 3));
    } else if (paused) {
        text = chart->ScrollBack() > 0 ? QStringLiteral("paused, %1 samples back").arg(chart->ScrollBack())
                                       : QStringLiteral("paused");
    }
    status_->ShowView(text);
    const QString title = paused ? title_ + QStringLiteral(" (paused)") : title_;
    if (windowTitle() != title)
        setWindowTitle(title);
}

QString TPlotWindow::WarningText() const
{
    return warning_->text();
}

void TPlotWindow::ShowWarning(const QString &text)
{
    // The same message is kept once, however often it is raised.
    if (chartWarnings_.contains(text))
        return;
    chartWarnings_ << text;
    RefreshWarning();
}

void TPlotWindow::RefreshWarning()
{
    // Works on a copy: the record's error carries a growing count and is written anew at each
    // refresh, while the chart's warnings stay as they came.
    QStringList lines = chartWarnings_;
    if (intake_) {
        const std::string recordError = intake_->RecordError();
        if (!recordError.empty())
            lines << QString::fromStdString(recordError) +
                         QStringLiteral(" (%1 values not recorded)").arg(intake_->NotRecorded());
    }
    const QString text = lines.join(QLatin1Char('\n'));
    if (text == warning_->text())
        return;
    warning_->setText(text);
    warning_->setVisible(!text.isEmpty());
}

void TPlotWindow::SavePicture()
{
    const QDateTime now = QDateTime::currentDateTime();
    QString caption = title_ + QStringLiteral("   ") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!ViewText().isEmpty())
        caption += QStringLiteral("   ") + ViewText();
    // Composed before the dialog opens, so the picture shows the moment it was asked for, with the
    // same time in its caption and file name, however long the choice takes.
    const QImage picture = TWindowPicture::Compose(stack_, caption);
    static QString folder;  // where the last picture went, within the run
    auto *dialog = new QFileDialog(this, QStringLiteral("Save picture"), folder,
                                   QStringLiteral("PNG images (*.png);;All files (*)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("png"));
    dialog->selectFile(TWindowPicture::FileName(source_, now));
    connect(dialog, &QFileDialog::fileSelected, this, [this, picture](const QString &file) {
        folder = QFileInfo(file).absolutePath();
        QString error;
        if (!TWindowPicture::Save(picture, file, error))
            ShowWarning(error);
    });
    // Returns at once, so the plot runs on behind the dialog, which deletes itself when closed.
    dialog->open();
}

void TPlotWindow::StandAt(double time)
{
    TKymoline *chart = Chart();
    // The values must be in the charts before the view is placed among them.
    TakeAll();
    if (std::isfinite(time))
        chart->setViewEnd(time);
    else
        chart->setPaused(true);
    Refresh();
}

TRememberedSetup TPlotWindow::Setup() const
{
    TRememberedSetup setup;
    setup.WindowSize = size();
    setup.Statistics = statistics_;
    setup.Console = ConsoleShown();
    setup.Sent = console_->Sent();
    // Without an intake there are no routes or names, so the setup carries no lanes.
    if (!intake_)
        return setup;
    const TLaneRoutes routes = intake_->Routes();
    const std::vector<std::string> names = intake_->Names();
    for (int lane = 0; lane < Lanes() && lane < routes.Lanes(); ++lane) {
        // Numbers count from one here: a nameless channel 2 is written as "3".
        TLaneRule rule;
        // By name; a channel without one by its position.
        for (const int channel : routes.Channels(lane))
            rule.Members.push_back(std::size_t(channel) < names.size() && !names[std::size_t(channel)].empty()
                                       ? names[std::size_t(channel)]
                                       : std::to_string(channel + 1));
        const TKymoline *chart = lanes_[std::size_t(lane)]->Chart();
        // Only a clipped lane has a range of its own to keep; otherwise both ends stay unset and
        // the range fits again. A lane without channels is not kept at all.
        if (chart->RangePolicy() == TKymoline::TRangePolicy::Clip) {
            rule.Min = chart->RangeMin();
            rule.Max = chart->RangeMax();
        }
        if (!rule.Members.empty())
            setup.Lanes.push_back(std::move(rule));
    }
    return setup;
}

void TPlotWindow::Restore(const TRememberedSetup &setup)
{
    // An invalid size leaves the window as it is. A kept width of 20000 is cut to 16384, and the
    // minimum is applied last, so it wins over a size too small.
    if (setup.WindowSize.isValid())
        resize(setup.WindowSize.boundedTo(QSize(16384, 16384)).expandedTo(minimumSizeHint()));
    ShowStatistics(setup.Statistics);
    console_->SetSent(setup.Sent);
    ShowConsole(setup.Console);
}

double TPlotWindow::Seconds() const
{
    if (!intake_)
        return 0;
    return std::chrono::duration<double>(TIntake::TClock::now() - intake_->Start()).count();
}

void TPlotWindow::ShowConsole(bool shown)
{
    // With nothing to change the focus stays where it is.
    if (ConsoleShown() == shown)
        return;
    console_->setVisible(shown);
    if (shown) {
        // Refresh passes over a hidden console, so it catches up here without waiting for the next
        // tick.
        if (intake_)
            console_->Take(intake_->Console());
        console_->Input()->setFocus();
    } else {
        Chart()->setFocus();
    }
}

bool TPlotWindow::ConsoleShown() const
{
    // Not isVisible, which is also false while the window itself is not on the screen, as when a
    // setup is restored before it is shown.
    return !console_->isHidden();
}

// The order of senders is the order of sources: the console's target and the source number in
// ShowSent both index this list. With an empty list the input line is turned off.
void TPlotWindow::SetSenders(std::vector<TSender> senders, const std::string &lineEnd)
{
    senders_ = std::move(senders);
    lineEnd_ = QByteArray::fromStdString(lineEnd);
    QStringList names;
    for (const TSender &sender : senders_)
        names << sender.Name;
    console_->SetTargets(names);
    ShowSendable(0);
}

// Whether the console's input line takes text for target, or says why not.
void TPlotWindow::ShowSendable(int target)
{
    const bool known = std::size_t(target) < senders_.size();
    console_->SetSendable(known && senders_[std::size_t(target)].Send, known ? senders_[std::size_t(target)].Why : QString());
}

void TPlotWindow::ShowSent(const QString &failure, int source)
{
    // Success needs no line, since the text was noted when it was sent.
    if (failure.isEmpty())
        return;
    const QString where = senders_.size() > 1 && std::size_t(source) < senders_.size()
                              ? QStringLiteral(" (%1)").arg(senders_[std::size_t(source)].Name)
                              : QString();
    console_->NoteFailure(QStringLiteral("not sent%1: %2").arg(where, failure), Seconds());
}

void TPlotWindow::SetCursor(TCursors::TWhich which, double position)
{
    if (cursors_.Set(which, position))
        RefreshCursors();
}

void TPlotWindow::ClearCursors()
{
    if (cursors_.Clear())
        RefreshCursors();
}

void TPlotWindow::ShowStatistics(bool shown)
{
    if (statistics_ == shown)
        return;
    statistics_ = shown;
    RefreshCursors();
}

QString TPlotWindow::CursorText() const
{
    return stack_->Readout();
}

namespace {

// Six significant digits and a unit: a difference or a rate, not a stored value.
QString Measured(double value, const char *unit)
{
    char digits[32];
    // Writes no terminating null, so the length comes from the returned pointer. 0.0123456789 in
    // seconds gives "0.0123457 s"; 32 characters are ample for six digits, a sign and an exponent.
    const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
    return QString::fromLatin1(digits, int(written.ptr - digits)) + QLatin1Char(' ') + QLatin1String(unit);
}

}  // namespace

// The cursors' lines where their times stand in the picture now, the
// readout, and the legends' columns.
void TPlotWindow::RefreshCursors()
{
    TKymoline *chart = Chart();
    const bool time = chart->XAxis() == TKymoline::TXAxis::Time;
    const auto column = [&](std::optional<double> cursor) -> std::optional<int> {
        if (!cursor)
            return std::nullopt;
        // A time is turned into its column anew at each refresh, since the picture moves under it.
        // A cursor outside the picture loses its line but stays in the readout.
        const int x = time ? chart->TimeColumn(*cursor) : int(*cursor);
        return x >= 0 && x < chart->width() ? std::optional(x) : std::nullopt;
    };
    QStringList readout;
    if (time) {
        // The time one column covers, so the readout is no finer than a click can be: 10 s over
        // 1000 columns gives 0.01 s. The lower bound of 1 avoids dividing by zero before the chart
        // has a width.
        const double step = chart->TimeSpan() / std::max(1, chart->width());
        if (cursors_.A())
            readout << QStringLiteral("A %1").arg(chart->TimeString(*cursors_.A(), step));
        if (cursors_.B())
            readout << QStringLiteral("B %1").arg(chart->TimeString(*cursors_.B(), step));
        if (cursors_.Both()) {
            readout << QStringLiteral("B - A %1").arg(Measured(cursors_.Delta(), "s"));
            // With both cursors at the same time the rate has no finite value and is left out.
            if (std::isfinite(cursors_.Rate()))
                readout << QStringLiteral("1/(B - A) %1").arg(Measured(cursors_.Rate(), "Hz"));
        }
    } else {
        // A column stands for as many samples as lie across the width over it.
        const double across = chart->Span() > 0 ? chart->Span() : std::max(1, int(chart->HTickCount()));
        const double perColumn = across / std::max(1, chart->width());
        // Counts from the right edge, whose column is 0 back. With 500 samples over 1000 columns,
        // column 799 lies (1000 - 1 - 799) * 0.5 = 100 samples back, plus whatever the view is
        // scrolled back.
        const auto back = [&](double x) { return std::llround((chart->width() - 1 - x) * perColumn) + chart->ScrollBack(); };
        if (cursors_.A())
            readout << QStringLiteral("A %1 samples back").arg(back(*cursors_.A()));
        if (cursors_.B())
            readout << QStringLiteral("B %1 samples back").arg(back(*cursors_.B()));
        // A minus B, because these count backwards: A at 140 back and B at 40 back gives 100,
        // positive when B is the later one.
        if (cursors_.Both())
            readout << QStringLiteral("B - A %1 samples").arg(back(*cursors_.A()) - back(*cursors_.B()));
    }
    stack_->SetCursors(column(cursors_.A()), column(cursors_.B()), readout.join(QStringLiteral("   ")));
    for (TPlotLane *lane : lanes_)
        lane->RefreshColumns(cursors_, statistics_);
}

void TPlotWindow::Refresh()
{
    // One copy of the routes serves all the lanes, so they agree on where each channel belongs
    // during this refresh.
    const TLaneRoutes routes = intake_ ? intake_->Routes() : TLaneRoutes(Lanes());
    quint64 dropped = closedDropped_, outOfRange = 0;
    for (int lane = 0; lane < Lanes(); ++lane) {
        // A lane the routes do not cover is not refreshed, but its chart's values out of range
        // still count.
        if (lane < routes.Lanes())
            lanes_[std::size_t(lane)]->Refresh(intake_, routes, lane);
        outOfRange += lanes_[std::size_t(lane)]->Chart()->OutOfRange();
    }
    for (const TFeed &feed : feeds_)
        dropped += feed->Dropped();
    RefreshView();
    // Needed even when no cursor was touched: the lines and the statistics in view change as the
    // picture moves.
    RefreshCursors();
    // A look a refresh, whatever came meanwhile: the plot never waits for it.
    if (intake_ && ConsoleShown())
        console_->Take(intake_->Console());
    if (intake_)
        status_->ShowCounts(*intake_, dropped, outOfRange);
    RefreshWarning();
}

}  // namespace Kymoplot
