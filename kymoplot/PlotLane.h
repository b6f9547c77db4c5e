#pragma once

#include "PlotOptions.h"

#include <uKymoline.h>

#include <QWidget>

namespace Kymoplot {

class TGridAxis;
class TIntake;
class TLegend;

// One lane of the plot: the chart, the values of its grid lines on its left
// and a legend of its channels on its right, whose entries hide and show them.
class TPlotLane : public QWidget {
    Q_OBJECT

public:
    TPlotLane(const TPlotOptions &options, QWidget *parent = nullptr);

    TKymoline *Chart() const { return chart_; }
    TGridAxis *Axis() const { return axis_; }
    TLegend *Legend() const { return legend_; }
    // The axis at the chart's range now, the legend at what intake has taken
    // (null: nothing yet).
    void Refresh(const TIntake *intake);

private:
    void RefreshLegend();

    TKymoline *chart_ = nullptr;
    TGridAxis *axis_ = nullptr;
    TLegend *legend_ = nullptr;
    const TIntake *intake_ = nullptr;
};

}  // namespace Kymoplot
