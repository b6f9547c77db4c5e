#pragma once

#include "PlotOptions.h"
#include "Source.h"

#include <uKymoline.h>

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <memory>

class QLabel;

namespace Kymoplot {

class TGridAxis;
class TIntake;
class TLegend;

// The plotter's window: the chart fills it, the values of its grid lines on
// its left, a legend on its right; the status bar tells how the source
// stands and what has come. Space pauses and resumes, Ctrl+S saves the
// picture, Ctrl+E the values, Ctrl+Q quits; the chart takes the scroll-back keys.
class TPlotWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit TPlotWindow(const TPlotOptions &options, QWidget *parent = nullptr);

    TKymoline *Chart() const { return chart_; }
    TGridAxis *Axis() const { return axis_; }
    TLegend *Legend() const { return legend_; }
    // Shows what intake has taken and what feed has dropped; both outlive
    // the window's use of them (until Watch(nullptr, {})).
    void Watch(const TIntake *intake, std::shared_ptr<Kymoline::TKymolineFeed> feed);
    QString SourceText() const;
    QString CountsText() const;
    // What went wrong beyond the source (the record, the memory), in full
    // under the chart; empty when all is well.
    QString WarningText() const;
    // Reads the intake, the chart's range and the clock now, as ten times a second.
    void Refresh();

public slots:
    void ShowSourceState(Kymoplot::TSource::TState state, const QString &text);
    // A message from the chart (the memory it could not get), shown until
    // the program ends.
    void ShowWarning(const QString &text);

private:
    void RefreshLegend();
    void RefreshCounts();
    void RefreshWarning();
    void Trigger(const char *command);

    TKymoline *chart_ = nullptr;
    TGridAxis *axis_ = nullptr;
    TLegend *legend_ = nullptr;
    QLabel *source_ = nullptr;
    QLabel *counts_ = nullptr;
    QLabel *warning_ = nullptr;
    QStringList chartWarnings_;
    QTimer refresh_;
    const TIntake *intake_ = nullptr;
    std::shared_ptr<Kymoline::TKymolineFeed> feed_;
    // For the rates: the totals a second or so ago, and when.
    QElapsedTimer clock_;
    qint64 rateSince_ = 0;
    quint64 linesBefore_ = 0, valuesBefore_ = 0;
    double lineRate_ = 0, valueRate_ = 0;
};

}  // namespace Kymoplot
