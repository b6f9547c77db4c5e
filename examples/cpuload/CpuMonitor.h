#pragma once

#include "CoreReader.h"

#include <uKymoline.h>

#include <QPushButton>
#include <QWidget>
#include <memory>

// The monitor's window: once a second each core's load since the last second
// becomes a point of its own channel, an hour of them kept; a reader thread
// takes the readings and hands them to the chart through a feed. Pause stops
// the picture, not the recording; the chart's menu saves the values or the
// picture.
class TCpuMonitor : public QWidget {
    Q_OBJECT

public:
    explicit TCpuMonitor(QWidget *parent = nullptr);

    TKymoline *Chart() const { return chart_; }
    QPushButton *PauseButton() const { return pause_; }

private:
    void ShowPaused(bool paused);

    TKymoline *chart_ = nullptr;
    QPushButton *pause_ = nullptr;
    std::unique_ptr<TCoreReader> reader_;  // goes before the chart: it stops pushing first
};
