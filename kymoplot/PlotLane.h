#pragma once

#include "LaneRoutes.h"
#include "PlotOptions.h"

#include <uKymoline.h>

#include <QObject>
#include <optional>
#include <vector>

class QAction;
class QWidget;

namespace Kymoline {
class TKymolineValueAxis;
}

namespace Kymoplot {

class TCursors;
class TIntake;
class TLegend;

// One lane of the plot: a chart with its own scale, the values of its grid
// lines on its left, and a legend of its channels on its right, whose
// entries hide and show them and are dragged to other lanes. The lane's
// chart knows its channels by slot (TLaneRoutes); their names, colours and
// values are those of the channels. Its menu (right-click) adds the lane's
// range and closing it to the chart's channel items. The widgets are made
// as children of parent, which lays them out beside the other lanes'.
class TPlotLane : public QObject {
    Q_OBJECT

public:
    TPlotLane(const TPlotOptions &options, const TLaneRule *rule, QWidget *parent);
    ~TPlotLane() override;

    TKymoline *Chart() const { return chart_; }
    Kymoline::TKymolineValueAxis *Axis() const { return axis_; }
    TLegend *Legend() const { return legend_; }
    // A fixed range, clipped; nullopt: the range fits the values in view.
    void SetRange(std::optional<std::pair<double, double>> range);
    // Whether "Close lane" is offered (never for the only lane).
    void SetClosable(bool closable);
    // The legend at what intake has taken, this lane being lane of routes
    // (null intake: nothing yet).
    void Refresh(const TIntake *intake, const TLaneRoutes &routes, int lane);
    // The channel in a slot of this lane as last refreshed (-1: none).
    int ChannelAt(int slot) const;
    // The legend's further columns: each channel's value at the cursors and
    // B - A, and (statistics) its least, greatest, mean and standard
    // deviation in view, or between the cursors when both are set on the clock.
    void RefreshColumns(const TCursors &cursors, bool statistics);
    // On the clock, the value of slot's channel at time: its last at or before it (NaN: none).
    double ValueAtTime(int slot, double time) const;

signals:
    void closeRequested();

private:
    void RefreshLegend();
    void AskRange();

    TKymoline *chart_ = nullptr;
    Kymoline::TKymolineValueAxis *axis_ = nullptr;
    TLegend *legend_ = nullptr;
    QAction *close_ = nullptr;
    const TIntake *intake_ = nullptr;
    int lane_ = 0;  // which lane of the routes this is
    std::vector<int> channels_;  // by slot: the channel shown there, -1 when free
};

}  // namespace Kymoplot
