#include "PlotLane.h"

#include "ChannelPalette.h"
#include "GridAxis.h"
#include "Intake.h"
#include "Legend.h"

#include <QHBoxLayout>

namespace Kymoplot {

TPlotLane::TPlotLane(const TPlotOptions &options, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    axis_ = new TGridAxis(this);
    chart_ = new TKymoline(this);
    legend_ = new TLegend(this);
    layout->addWidget(axis_);
    layout->addWidget(chart_, 1);
    layout->addWidget(legend_);

    chart_->setHistoryLength(options.History);
    chart_->setSpan(options.Span);
    if (options.Min) {
        chart_->setMin(*options.Min);
        chart_->setMax(*options.Max);
        chart_->setRangePolicy(TKymoline::TRangePolicy::Clip);
    } else {
        chart_->setRangePolicy(TKymoline::TRangePolicy::Fit);
    }
    chart_->setDataCommands(true);
    chart_->setShowHint(true);
    chart_->setAppendValueToHint(true);

    connect(legend_, &TLegend::toggled, this, [this](int channel) {
        if (channel <= chart_->LastChannel())
            chart_->SetChannelVisible(channel, !chart_->ChannelVisible(channel));
    });
    connect(chart_, &TKymoline::channelVisibilityChanged, this, &TPlotLane::RefreshLegend);
}

void TPlotLane::Refresh(const TIntake *intake)
{
    intake_ = intake;
    const auto [bottom, top] = chart_->ViewRange();
    axis_->SetScale(top, bottom, chart_->HGridCount());
    RefreshLegend();
}

void TPlotLane::RefreshLegend()
{
    if (!intake_)
        return;
    const std::vector<std::string> names = intake_->Names();
    for (int channel = 0; channel < int(names.size()); ++channel) {
        const std::string &name = names[std::size_t(channel)];
        legend_->SetEntry(channel, Kymoline::ColorToRgb(Kymoline::PaletteColor(channel)),
                          name.empty() ? QString::number(channel) : QString::fromStdString(name),
                          TKymoline::ValueString(intake_->Newest(channel)),
                          channel > chart_->LastChannel() || chart_->ChannelVisible(channel));
    }
}

}  // namespace Kymoplot
