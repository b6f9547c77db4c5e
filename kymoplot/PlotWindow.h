#pragma once

#include "PlotOptions.h"
#include "Source.h"

#include <uKymoline.h>

#include <QMainWindow>
#include <QTimer>
#include <memory>

namespace Kymoline {
class TKymolineValueAxis;
}

class QLabel;

namespace Kymoplot {

class TIntake;
class TLegend;
class TPlotLane;
class TStatusLine;

// The plotter's window: a lane (the chart, its value axis, its legend) fills
// it, with what went wrong beyond the source under it; the status line tells
// how the source stands and what has come; the key map binds the commands.
class TPlotWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit TPlotWindow(const TPlotOptions &options, QWidget *parent = nullptr);

    ~TPlotWindow() override;

    TKymoline *Chart() const;
    Kymoline::TKymolineValueAxis *Axis() const;
    TLegend *Legend() const;
    // Shows what intake has taken and what feed has dropped; both outlive
    // the window's use of them (until Watch(nullptr, {})).
    void Watch(const TIntake *intake, std::shared_ptr<Kymoline::TKymolineFeed> feed);
    QString SourceText() const;
    QString CountsText() const;
    QString CountsToolTip() const;
    // Where the view stands when paused or scrolled back; empty when live.
    QString ViewText() const;
    // The last line of text the source printed among its data, as the status bar shows it.
    QString DeviceText() const;
    // What went wrong beyond the source (the record, the memory), in full
    // under the chart; empty when all is well.
    QString WarningText() const;
    // Reads the intake, the chart's range and the clock now, as ten times a second.
    void Refresh();
    // Asks where to save the window's picture (see TWindowPicture), taken now.
    void SavePicture();
    // Takes all the feed holds and stands paused with time (NaN: the
    // newest) at the right edge: a record loaded whole, to be browsed.
    void StandAt(double time);

public slots:
    void ShowSourceState(Kymoplot::TSource::TState state, const QString &text);
    // A message from the chart (the memory it could not get), shown until
    // the program ends.
    void ShowWarning(const QString &text);

private:
    void RefreshWarning();
    void RefreshView();

    TPlotLane *lane_ = nullptr;
    std::unique_ptr<TStatusLine> status_;
    QLabel *warning_ = nullptr;
    QString title_;  // as the options make it; " (paused)" is added while paused
    QString source_;  // as the command line names it
    QStringList chartWarnings_;
    QTimer refresh_;
    const TIntake *intake_ = nullptr;
    std::shared_ptr<Kymoline::TKymolineFeed> feed_;
};

}  // namespace Kymoplot
