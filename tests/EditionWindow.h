#pragma once

#include "Editions.h"

#include <QScreen>
#include <QTest>
#include <QWidget>
#include <memory>

// A shown window with a chart of 500 x 241 (full) or 400 x 181 (direct), grid
// 10, ticks 50, scale 0..max (200 unless told).
struct TEditionWindow {
    const TEdition &Edition;
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    TCustomKymoline *Chart = nullptr;

    explicit TEditionWindow(const TEdition &edition, int max = 200) : Edition(edition)
    {
        const QSize size = IsFull(edition) ? QSize(500, 241) : QSize(400, 181);
        Window->resize(size);
        Chart = edition.Make(Window.get());
        Chart->setAlign(TGraphicControl::alCustom);
        Chart->setGeometry(QRect(QPoint(0, 0), size));
        Chart->setHGridCount(10);
        Chart->setHTickCount(50);
        Chart->setMin(0);
        Chart->setMax(max);
        Window->show();
        if (!QTest::qWaitForWindowExposed(Window.get()))
            qFatal("window not exposed");
        Window->setFocus();  // no focus frame in the pictures
    }
    // What the screen shows once the chart has painted what it was asked to.
    QImage Screen() const
    {
        QCoreApplication::processEvents();
        return Window->screen()->grabWindow(Window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The whole history of channel at value.
    void Fill(int channel, double value) const
    {
        for (int i = 0; i < Chart->HistoryLength(); ++i)
            Chart->AddPoint(channel, value, QString());
    }
    int Row(int value) const { return Edition.ValueToY(Chart, value); }
    // Where the newest value's vertex lies, inside the picture.
    int NewestColumn() const { return Chart->width() - 1; }
    // The rows of the newest value's column that hold the trace colour of channel 0.
    QList<int> NewestRows(const QImage &picture) const
    {
        QList<int> rows;
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixel(NewestColumn(), y) == qRgb(0xFF, 0, 0))
                rows << y;
        return rows;
    }
};

