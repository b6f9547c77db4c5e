#pragma once

#include <kymoline/KymolineAxis.h>

namespace Kymoline {

// Labels under a chart at its vertical grid lines: on the clock the time of
// each (as the chart's TimeBase writes it), moving with the trace, the
// scroll, the zoom and the pause; in Samples mode how many samples each
// lies back from the newest value. Placed under the chart, each label is
// centred on its line, kept inside the axis at the ends.
class KYMOLINE_EXPORT TKymolineTimeAxis : public TKymolineAxis {
    Q_OBJECT

public:
    explicit TKymolineTimeAxis(QWidget *parent = nullptr) : TKymolineAxis(parent) {}

    std::vector<TLabel> Labels() const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace Kymoline
