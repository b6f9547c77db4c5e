#pragma once

#include "ChannelPalette.h"
#include "Pixels.h"
#include <kymoline/RangeError.h>
#include <uKymoline.h>

#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <memory>

using namespace Kymoline;

// A chart that counts its paints.
class TCountingKymoline : public TKymoline {
public:
    using TKymoline::TKymoline;
    int Paints = 0;

protected:
    void Paint() override
    {
        ++Paints;
        TKymoline::Paint();
    }
};

// A shown window holding a chart at the probability program's settings:
// 500 x 241, grid 10, ticks 50, scale 0..100.
struct TChartWindow {
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    TCountingKymoline *Chart = new TCountingKymoline(Window.get());

    explicit TChartWindow(int width = 500, int height = 241)
    {
        Window->resize(width + 20, height + 20);
        Chart->setAlign(TGraphicControl::alCustom);
        Chart->setGeometry(10, 10, width, height);
        Chart->setHGridCount(10);
        Chart->setHTickCount(50);
        Chart->setMin(0);
        Chart->setMax(100);
        Window->show();
        if (!QTest::qWaitForWindowExposed(Window.get()))
            qFatal("window not exposed");
        // Alone in its window, the chart takes the focus and shows its frame;
        // the pictures here are of a chart without it.
        Window->setFocus();
        QCoreApplication::processEvents();
    }

    // The chart freshly painted.
    QImage Picture() const { return Chart->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The chart as the screen shows it now, without painting it again.
    QImage ScreenPicture() const
    {
        const QPoint at = Chart->mapTo(Window.get(), QPoint(0, 0));
        return Window->screen()
            ->grabWindow(Window->winId(), at.x(), at.y(), Chart->width(), Chart->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    void Fill(int channel, int value, const QString &caption = {})
    {
        for (int i = 0; i < Chart->HistoryLength(); ++i)
            Chart->AddPoint(channel, value, caption);
    }
};
