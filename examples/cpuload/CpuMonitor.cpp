#include "CpuMonitor.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int SecondsKept = 3600;  // an hour of points, one a second

std::vector<TCoreTimes> ReadCoreTimes()
{
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    return ParseCoreTimes(std::string_view(text.constData(), std::size_t(text.size())));
}

}  // namespace

TCpuMonitor::TCpuMonitor(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("CPU load"));
    resize(640, 320);

    chart_ = new TKymoline(this);
    chart_->setMin(0);
    chart_->setMax(100);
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
    connect(chart_, &TKymoline::pausedChanged, this, &TCpuMonitor::ShowPaused);
    connect(&timer_, &QTimer::timeout, this, &TCpuMonitor::Sample);
    last_ = ReadCoreTimes();
    timer_.start(1000);
}

void TCpuMonitor::Sample()
{
    const std::vector<TCoreTimes> now = ReadCoreTimes();
    for (std::size_t core = 0; core < now.size() && core < last_.size(); ++core)
        chart_->AddPoint(int(core), LoadPercent(last_[core], now[core]), QStringLiteral("CPU %1").arg(core));
    last_ = now;
}

void TCpuMonitor::ShowPaused(bool paused)
{
    pause_->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
}
