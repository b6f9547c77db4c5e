#pragma once

#include "PlotOptions.h"

#include <uKymoline.h>

#include <QWidget>

namespace Kymoline {
class TKymolineTimeAxis;
class TKymolineValueAxis;
}

namespace Kymoplot {

class TIntake;
class TLegend;

// One lane of the plot: the chart, the values of its grid lines on its left,
// its times (or samples back) under it, and a legend of its channels on its
// right, whose entries hide and show them.
class TPlotLane : public QWidget {
    Q_OBJECT

public:
    TPlotLane(const TPlotOptions &options, QWidget *parent = nullptr);

    TKymoline *Chart() const { return chart_; }
    Kymoline::TKymolineValueAxis *Axis() const { return axis_; }
    Kymoline::TKymolineTimeAxis *TimeAxis() const { return timeAxis_; }
    TLegend *Legend() const { return legend_; }
    // The legend at what intake has taken (null: nothing yet).
    void Refresh(const TIntake *intake);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void RefreshLegend();

    TKymoline *chart_ = nullptr;
    Kymoline::TKymolineValueAxis *axis_ = nullptr;
    Kymoline::TKymolineTimeAxis *timeAxis_ = nullptr;
    TLegend *legend_ = nullptr;
    const TIntake *intake_ = nullptr;
};

}  // namespace Kymoplot
