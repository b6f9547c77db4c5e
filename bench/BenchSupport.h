#pragma once

#include <kymoline/ChannelHistory.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

using namespace Kymoline;

// Every case draws into shown widgets on Qt's offscreen platform.
#define KYMOLINE_BENCH_MAIN()                                          \
    int main(int argc, char **argv)                                    \
    {                                                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");                       \
        QApplication app(argc, argv);                                  \
        benchmark::Initialize(&argc, argv);                            \
        benchmark::RunSpecifiedBenchmarks();                           \
        benchmark::Shutdown();                                         \
        return 0;                                                      \
    }

// A shown top-level window of the given client size.
inline std::unique_ptr<QWidget> ShownWindow(int width, int height)
{
    auto window = std::make_unique<QWidget>();
    window->resize(width, height);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("window not exposed");
    return window;
}

// What any buffered raster chart must do per frame at least: fill its picture
// and copy it to the window's backing store once.
class TFloorWidget : public QWidget {
public:
    using QWidget::QWidget;
    QImage Picture;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, Picture);
    }
};

inline void FloorCase(benchmark::State &state, int width, int height)
{
    auto window = ShownWindow(width, height);
    auto *floor = new TFloorWidget(window.get());
    floor->setAttribute(Qt::WA_OpaquePaintEvent);
    floor->setGeometry(0, 0, width, height);
    floor->Picture = QImage(width, height, QImage::Format_RGB32);
    floor->show();
    unsigned shade = 0;
    for (auto _ : state) {
        floor->Picture.fill(QColor::fromRgb(0, 0, ++shade & 0xFF));
        floor->repaint();
    }
}

// A monitor signal: a slow wave over most of the 0..100 scale, at most 3.5
// units per point; each channel at its own phase.
inline int Signal(int step, int channel)
{
    return 50 + int(std::lround(35 * std::sin((step + 7 * channel) * 0.1)));
}

// A stress signal that jumps by up to 23 units per point, so most trace
// segments are steep and every one of their pixels lies on its own row.
inline int Wander(int step, int channel)
{
    static constexpr int pattern[] = {50, 63, 71, 88, 100, 92, 77, 54, 31, 12, 0, 9, 26, 45, 39, 58, 80, 95, 70, 22};
    return pattern[(step + 3 * channel) % std::size(pattern)];
}

using TSignal = int (*)(int step, int channel);

// A chart of either edition at the programs' settings (grid 10, ticks 50,
// scale 0..100), shown, with a full history on every channel.
template <class TChart> TChart *PreparedChart(QWidget *window, int channels, TSignal signal = Signal)
{
    auto *chart = new TChart(window);
    chart->setHGridCount(10);
    chart->setHTickCount(50);
    chart->setMin(0);
    chart->setMax(100);
    chart->show();
    for (int step = 0; step < TChannelHistory::DefaultLength; ++step)
        for (int i = 0; i < channels; ++i)
            chart->AddPoint(i, signal(step, i), QStringLiteral("Channel"));
    return chart;
}

// One point per iteration, to the channels in turn, each going on with its signal.
template <class TChart> void PointCase(benchmark::State &state, int width, int height, TSignal signal)
{
    const int channels = int(state.range(0));
    auto window = ShownWindow(width, height);
    TChart *chart = PreparedChart<TChart>(window.get(), channels, signal);
    int step = TChannelHistory::DefaultLength * channels;
    for (auto _ : state) {
        chart->AddPoint(step % channels, signal(step / channels, step % channels), QStringLiteral("Channel"));
        ++step;
    }
}
