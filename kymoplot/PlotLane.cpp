#include "PlotLane.h"

#include "Intake.h"
#include "Legend.h"
#include "TracePalette.h"

#include <kymoline/KymolineTimeAxis.h>
#include <kymoline/KymolineValueAxis.h>

#include <QGridLayout>

namespace Kymoplot {

TPlotLane::TPlotLane(const TPlotOptions &options, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    axis_ = new Kymoline::TKymolineValueAxis(this);
    chart_ = new TKymoline(this);
    timeAxis_ = new Kymoline::TKymolineTimeAxis(this);
    legend_ = new TLegend(this);
    layout->addWidget(axis_, 0, 0);
    layout->addWidget(chart_, 0, 1);
    layout->addWidget(timeAxis_, 1, 1);
    layout->addWidget(legend_, 0, 2, 2, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(0, 1);
    axis_->SetChart(chart_);
    timeAxis_->SetChart(chart_);

    chart_->setHistoryLength(options.History);
    if (options.XAxis == TPlotOptions::TXAxis::Time) {
        chart_->setXAxis(TKymoline::TXAxis::Time);
        chart_->setTimeSpan(options.TimeSpan);
    } else {
        chart_->setSpan(options.Span);
    }
    if (options.Min) {
        chart_->setRange(*options.Min, *options.Max);
        chart_->setRangePolicy(TKymoline::TRangePolicy::Clip);
    } else {
        chart_->setRangePolicy(TKymoline::TRangePolicy::Fit);
    }
    // Colours of its own, for the black background; the library's palette
    // is left as it is for every other program.
    chart_->OnColorQuery = [](auto *, int index, auto) { return TraceColor(index); };
    chart_->setDataCommands(true);
    chart_->setShowHint(true);
    chart_->setAppendValueToHint(true);

    connect(legend_, &TLegend::toggled, this, [this](int channel) {
        if (channel <= chart_->LastChannel())
            chart_->SetChannelVisible(channel, !chart_->ChannelVisible(channel));
    });
    connect(chart_, &TKymoline::channelVisibilityChanged, this, &TPlotLane::RefreshLegend);
    connect(chart_, &TKymoline::pausedChanged, this, &TPlotLane::RefreshLegend);
}

// The legend's width follows the lane's.
void TPlotLane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    legend_->updateGeometry();
}

void TPlotLane::Refresh(const TIntake *intake)
{
    intake_ = intake;
    RefreshLegend();
}

void TPlotLane::RefreshLegend()
{
    if (!intake_)
        return;
    const std::vector<std::string> names = intake_->Names();
    const std::vector<std::string> units = intake_->Units();
    // Paused, the values the picture shows at its right edge; live, the
    // newest, which may not have reached the chart yet.
    const bool paused = chart_->Paused();
    for (int channel = 0; channel < int(names.size()); ++channel) {
        const std::string &name = names[std::size_t(channel)];
        const double value = paused ? chart_->EdgeValue(channel) : intake_->Newest(channel);
        QString text = TKymoline::ValueString(value);
        if (std::size_t(channel) < units.size() && !units[std::size_t(channel)].empty())
            text += QLatin1Char(' ') + QString::fromStdString(units[std::size_t(channel)]);
        legend_->SetEntry(channel, Kymoline::ColorToRgb(TraceColor(channel)),
                          name.empty() ? QString::number(channel) : QString::fromStdString(name), text,
                          channel > chart_->LastChannel() || chart_->ChannelVisible(channel));
    }
}

}  // namespace Kymoplot
