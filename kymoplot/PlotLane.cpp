/*
 * Runs one lane of the plot: a chart, its value axis and its legend, kept in step with the
 * channels routed to the lane. The chart counts by slot, the intake by channel; Refresh() copies
 * the lane's slot-to-channel table into channels_, where -1 marks a free slot, and the legend, the
 * cursor columns and the colours go by it. Refresh() must come first, as it also sets the intake
 * the legend reads. RefreshLegend() and RefreshColumns() both number the legend's entries by the
 * used slots in order, so a change to one numbering needs the same in the other.
 */
#include "PlotLane.h"

#include "ChannelStatistics.h"
#include "Cursors.h"
#include "Intake.h"
#include "Legend.h"
#include "TracePalette.h"

#include <kymoline/KymolineValueAxis.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <charconv>
#include <cmath>

namespace Kymoplot {

namespace {

// A number as the user typed it ("-0.5", "3.3"), whatever the locale.
std::optional<double> TypedNumber(const QString &text)
{
    // A character outside Latin-1 turns into "?", which from_chars refuses like any other stray
    // character.
    const QByteArray bytes = text.trimmed().toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    // The whole text has to be the number: "3,3" stops at the comma and gives nothing, not 3.
    // from_chars also reads "inf" and "nan", which no range can use.
    if (bytes.isEmpty() || error != std::errc() || end != bytes.data() + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

TPlotLane::TPlotLane(const TPlotOptions &options, const TLaneRule *rule, QWidget *parent) : QObject(parent)
{
    // These are children of parent, not of the lane, so the destructor has to delete them itself.
    axis_ = new Kymoline::TKymolineValueAxis(parent);
    chart_ = new TKymoline(parent);
    legend_ = new TLegend(parent);
    axis_->SetChart(chart_);

    chart_->setHistoryLength(options.History);
    if (options.XAxis == TPlotOptions::TXAxis::Time) {
        chart_->setXAxis(TKymoline::TXAxis::Time);
        chart_->setTimeSpan(options.TimeSpan);
    } else {
        chart_->setSpan(options.Span);
    }
    // The lane's own range, else the one every lane without its own takes.
    if (rule && rule->Min)
        SetRange(std::pair(*rule->Min, *rule->Max));
    else if (options.Min)
        SetRange(std::pair(*options.Min, *options.Max));
    else
        SetRange(std::nullopt);
    // Colours of its own, for the black background, each channel's wherever
    // it goes; the library's palette is left as it is for every other program.
    chart_->OnColorQuery = [this](auto *, int slot, auto) { return TraceColor(ChannelAt(slot) >= 0 ? ChannelAt(slot) : slot); };
    chart_->setDataCommands(true);
    chart_->setShowHint(true);
    chart_->setAppendValueToHint(true);
    chart_->setMouseTracking(true);

    QMenu *menu = chart_->ChannelMenu();
    menu->addSeparator();
    menu->addAction(QStringLiteral("Fit range"), this, [this] { SetRange(std::nullopt); });
    menu->addAction(QStringLiteral("Fixed range..."), this, &TPlotLane::AskRange);
    // The lane only passes the wish on by its signal and does not delete itself. The item stays
    // hidden until SetClosable(true).
    close_ = menu->addAction(QStringLiteral("Close lane"), this, &TPlotLane::closeRequested);
    close_->setVisible(false);

    // The legend names a channel, the chart wants a slot: with channels_ {2, 5}, a click on
    // channel 5 toggles slot 1. A slot past LastChannel() has nothing in the chart to toggle yet.
    connect(legend_, &TLegend::toggled, this, [this](int channel) {
        for (int slot = 0; slot < int(channels_.size()); ++slot)
            if (channels_[std::size_t(slot)] == channel && slot <= chart_->LastChannel())
                chart_->SetChannelVisible(slot, !chart_->ChannelVisible(slot));
    });
    connect(chart_, &TKymoline::channelVisibilityChanged, this, &TPlotLane::RefreshLegend);
    // Pausing changes where the legend's values come from, so they are written anew at once.
    connect(chart_, &TKymoline::pausedChanged, this, &TPlotLane::RefreshLegend);
}

TPlotLane::~TPlotLane()
{
    delete legend_;
    delete chart_;
    delete axis_;
}

// A range fixes the lane to it with Clip; none goes back to Fit, and the numbers set before are
// left as they are.
void TPlotLane::SetRange(std::optional<std::pair<double, double>> range)
{
    if (range) {
        chart_->setRange(range->first, range->second);
        chart_->setRangePolicy(TKymoline::TRangePolicy::Clip);
    } else {
        chart_->setRangePolicy(TKymoline::TRangePolicy::Fit);
    }
}

void TPlotLane::SetClosable(bool closable)
{
    close_->setVisible(closable);
}

// Returns while the dialog is still open; the answer comes through its accepted signal. The
// connections have the dialog as their context, and the dialog is a child of chart_, so they
// cannot outlive the lane that they use.
void TPlotLane::AskRange()
{
    auto *dialog = new QDialog(chart_);  // goes with the lane, should it close first
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Lane range"));
    auto *form = new QFormLayout(dialog);
    // The fields start with the range in view, so OK without an edit pins a fitted lane to about
    // what it shows now.
    const auto [low, high] = chart_->ViewRange();
    auto *min = new QLineEdit(TKymoline::ValueString(low), dialog);
    auto *max = new QLineEdit(TKymoline::ValueString(high), dialog);
    min->setObjectName(QStringLiteral("min"));
    max->setObjectName(QStringLiteral("max"));
    form->addRow(QStringLiteral("Bottom:"), min);
    form->addRow(QStringLiteral("Top:"), max);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    form->addRow(buttons);
    // OK only for two numbers, the bottom below the top.
    const auto check = [min, max, buttons] {
        const std::optional<double> a = TypedNumber(min->text()), b = TypedNumber(max->text());
        buttons->button(QDialogButtonBox::Ok)->setEnabled(a && b && *a < *b);
    };
    connect(min, &QLineEdit::textChanged, dialog, check);
    connect(max, &QLineEdit::textChanged, dialog, check);
    connect(buttons, &QDialogButtonBox::accepted, dialog, [this, dialog, min, max] {
        const std::optional<double> a = TypedNumber(min->text()), b = TypedNumber(max->text());
        if (a && b && *a < *b)
            SetRange(std::pair(*a, *b));
        dialog->accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The first texts were set before the connections, so no textChanged has checked them yet.
    check();
    dialog->open();
}

// A free slot within channels_ gives -1 without asking the routes; so does any slot past it while
// there is no intake.
int TPlotLane::ChannelAt(int slot) const
{
    if (slot >= 0 && std::size_t(slot) < channels_.size())
        return channels_[std::size_t(slot)];
    // A channel the reader placed since the last refresh.
    return intake_ ? intake_->Routes().Channel(lane_, slot) : -1;
}

// The value that held at this time: the last sample at or before it, NaN when there is none.
double TPlotLane::ValueAtTime(int slot, double time) const
{
    if (slot < 0 || slot > chart_->LastChannel() || !std::isfinite(time))
        return std::nan("");
    const Kymoline::TTimeRing &times = chart_->History().Times(slot);
    // The search starts at the next double above time, so a sample at exactly time counts as
    // before it. With times 1, 2, 3 at indices 0 to 2, time 2 finds index 2 and gives the value at
    // 1; time 0.5 finds index 0, the oldest, and gives NaN.
    const long long after = times.FirstAtOrAfter(std::nextafter(time, HUGE_VAL));
    return after > times.Oldest() ? chart_->History().At(slot, after - 1) : std::nan("");
}

void TPlotLane::RefreshColumns(const TCursors &cursors, bool statistics)
{
    legend_->ShowCursorColumns(cursors.Any());
    legend_->ShowStatistics(statistics);
    const bool time = chart_->XAxis() == TKymoline::TXAxis::Time;
    const auto at = [&](std::optional<double> cursor, int slot) {
        if (!cursor)
            return std::nan("");
        // A cursor holds a time on a time axis and a column of the picture otherwise.
        return time ? ValueAtTime(slot, *cursor) : chart_->ValueAtColumn(slot, int(*cursor));
    };
    const auto text = [](double value) {
        return std::isnan(value) ? QStringLiteral("-") : TKymoline::ValueString(value);
    };
    // A mean or a spread to six significant digits: its last digits are noise.
    const auto rounded = [](double value) {
        if (!std::isfinite(value))
            return QStringLiteral("-");
        char digits[32];
        // At most 13 characters come out ("-1.23457e-308"), so the buffer cannot run short and the
        // error code is not looked at. 1234.5678 gives "1234.57".
        const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
        return QString::fromLatin1(digits, int(written.ptr - digits));
    };
    // Counts used slots only: channels_ {3, -1, 5} fills entries 0 and 1, as RefreshLegend() does.
    int entry = 0;
    for (int slot = 0; slot < int(channels_.size()); ++slot) {
        if (channels_[std::size_t(slot)] < 0)
            continue;
        if (cursors.Any()) {
            const double a = at(cursors.A(), slot), b = at(cursors.B(), slot);
            legend_->SetCell(entry, TLegend::AtA, text(a));
            legend_->SetCell(entry, TLegend::AtB, text(b));
            // NaN when either cursor is unset or has no value there, so the difference then shows
            // "-" too.
            legend_->SetCell(entry, TLegend::Delta, text(b - a));
        }
        if (statistics) {
            // Only two cursors on a time axis bound the statistics; with one cursor, or on the
            // other axis, they cover what is in view.
            const TChannelStatistics values = time && cursors.Both()
                                                  ? TChannelStatistics::Between(*chart_, slot, cursors.Low(), cursors.High())
                                                  : TChannelStatistics::InView(*chart_, slot);
            legend_->SetCell(entry, TLegend::Least, text(values.Least));
            legend_->SetCell(entry, TLegend::Greatest, text(values.Greatest));
            legend_->SetCell(entry, TLegend::Mean, rounded(values.Mean));
            legend_->SetCell(entry, TLegend::Deviation, rounded(values.Deviation));
        }
        ++entry;
    }
}

// The intake is kept by pointer and used after this returns, by ChannelAt() and by the chart's
// signals, so it must stay alive as long as the lane may use it. The routes are only copied from.
void TPlotLane::Refresh(const TIntake *intake, const TLaneRoutes &routes, int lane)
{
    intake_ = intake;
    lane_ = lane;
    channels_.assign(std::size_t(routes.Slots(lane)), -1);
    for (int slot = 0; slot < routes.Slots(lane); ++slot)
        channels_[std::size_t(slot)] = routes.Channel(lane, slot);
    // A free slot's item leaves the menu; the chart keeps it hidden.
    for (int slot = 0; slot <= chart_->LastChannel(); ++slot)
        if (QAction *item = chart_->ChannelItem(slot))
            item->setVisible(ChannelAt(slot) >= 0);
    RefreshLegend();
}

void TPlotLane::RefreshLegend()
{
    // The chart's signals may call this before the first Refresh().
    if (!intake_)
        return;
    const std::vector<std::string> units = intake_->Units();
    // Paused, the values the picture shows at its right edge; live, the
    // newest, which may not have reached the chart yet.
    const bool paused = chart_->Paused();
    int entry = 0;
    for (int slot = 0; slot < int(channels_.size()); ++slot) {
        const int channel = channels_[std::size_t(slot)];
        if (channel < 0)
            continue;
        // The chart is asked by slot, the intake by channel; mixing them up would show another
        // trace's value.
        const double value = paused ? chart_->EdgeValue(slot) : intake_->Newest(channel);
        QString text = TKymoline::ValueString(value);
        if (std::size_t(channel) < units.size() && !units[std::size_t(channel)].empty())
            text += QLatin1Char(' ') + QString::fromStdString(units[std::size_t(channel)]);
        // A slot the chart does not have yet counts as visible, so a new channel is not shown as
        // switched off before its first values arrive there.
        legend_->SetEntry(entry++, channel, Kymoline::ColorToRgb(TraceColor(channel)), intake_->Caption(channel), text,
                          slot > chart_->LastChannel() || chart_->ChannelVisible(slot));
    }
    // Told last, when the number of used slots is known; it may be lower than at the refresh
    // before.
    legend_->SetEntries(entry);
}

}  // namespace Kymoplot
