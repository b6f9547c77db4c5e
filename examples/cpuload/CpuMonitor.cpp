/*
 * Builds the window: a chart above a pause button and a note, with a reader feeding the chart. The
 * chart is set up first and the reader made last, because the reader's thread starts as soon as it
 * is constructed.
 */
#include "CpuMonitor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int SecondsKept = 3600;  // an hour of points, one a second

}  // namespace

TCpuMonitor::TCpuMonitor(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("CPU load"));
    resize(640, 320);

    chart_ = new TKymoline(this);
    chart_->setMin(0);
    chart_->setMax(100);
    // Five lines, one of them on each edge, leave four gaps of 100 / 4 = 25.
    chart_->setHGridCount(5);    // every 25 %
    chart_->setHTickCount(60);   // a minute across
    chart_->setHistoryLength(SecondsKept);
    chart_->setDataCommands(true);
    chart_->setHint(QStringLiteral("Load per core in %"));
    chart_->setAppendValueToHint(true);
    chart_->setAccessibleName(QStringLiteral("Load per core"));

    pause_ = new QPushButton(QStringLiteral("Pause"), this);
    pause_->setAutoDefault(true);  // Return and Enter press it too, as Space does
    auto *note = new QLabel(QStringLiteral("One point a second, an hour kept. Right-click the chart for more."), this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(pause_);
    bottom->addWidget(note, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chart_, 1);
    layout->addLayout(bottom);

    connect(pause_, &QPushButton::clicked, this, [this] { chart_->setPaused(!chart_->Paused()); });
    // The button's text follows the chart's signal, not the click, so it also fits a pause that
    // did not come from the button.
    connect(chart_, &TKymoline::pausedChanged, this, &TCpuMonitor::ShowPaused);
    reader_ = std::make_unique<TCoreReader>(chart_->OpenFeed(), std::chrono::seconds(1));
}

void TCpuMonitor::ShowPaused(bool paused)
{
    pause_->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
}
