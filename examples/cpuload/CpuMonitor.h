#pragma once

#include "CoreLoad.h"

#include <uKymoline.h>

#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <vector>

// The monitor's window: once a second each core's load since the last second
// becomes a point of its own channel, an hour of them kept. Pause stops the
// picture, not the recording; the chart's menu saves the values or the picture.
class TCpuMonitor : public QWidget {
    Q_OBJECT

public:
    explicit TCpuMonitor(QWidget *parent = nullptr);

    TKymoline *Chart() const { return chart_; }
    QPushButton *PauseButton() const { return pause_; }
    // One reading of /proc/stat: a point per core (none the first time).
    void Sample();

private:
    void ShowPaused(bool paused);

    TKymoline *chart_ = nullptr;
    QPushButton *pause_ = nullptr;
    QTimer timer_;
    std::vector<TCoreTimes> last_;  // the reading before
};
