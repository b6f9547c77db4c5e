// A bitmap's canvas draws into the bitmap's current picture, and never into a
// copy of the picture handed out before; a ruled fill draws the pixels of a
// fill and its lines, and a polyline those of its lines, on every kind of
// surface.
#include <kymoline/private/Bitmap.h>

#include <QGuiApplication>
#include <QPainter>
#include <QTest>
#include <functional>
#include <vector>

using namespace Kymoline;

namespace {

enum class TSurface { Bitmap, RasterPainter, ClippedPainter };

// A 30 x 20 picture drawn by draw on a canvas of the given kind. The clipped
// painter leaves out a notch, so the canvas has to go through the painter.
QImage Drawn(TSurface surface, const std::function<void(TCanvas &)> &draw)
{
    constexpr int W = 30, H = 20;
    if (surface == TSurface::Bitmap) {
        TBitmap bitmap;
        bitmap.SetSize(W, H);
        bitmap.Canvas().Brush.Color = clBlack;
        bitmap.Canvas().FillRect(QRect(0, 0, W, H));
        draw(bitmap.Canvas());
        return bitmap.Image();
    }
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    if (surface == TSurface::ClippedPainter)
        painter.setClipRegion(QRegion(0, 0, W, H) - QRegion(10, 5, 4, 3));
    TCanvas canvas(painter, QRect(0, 0, W, H));
    draw(canvas);
    painter.end();
    return image;
}

}  // namespace

Q_DECLARE_METATYPE(TSurface)
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(std::vector<QPoint>)

namespace {

// Data rows on every kind of surface: rows(row) adds each through row(what),
// which names the row after the surface and fills the surface column.
template <class Rows> void SurfaceRows(Rows rows)
{
    const struct {
        const char *name;
        TSurface surface;
    } surfaces[] = {{"bitmap", TSurface::Bitmap},
                    {"raster painter", TSurface::RasterPainter},
                    {"clipped painter", TSurface::ClippedPainter}};
    for (const auto &on : surfaces)
        rows([&on](const char *what) -> QTestData & { return QTest::addRow("%s, %s", on.name, what) << on.surface; });
}

}  // namespace

class TestCanvas : public QObject {
    Q_OBJECT

private slots:
    // A resize replaces the picture; a line drawn next, with no fill before
    // it, must land in the new one (the old one's memory is gone).
    void lineAfterResizeLandsInTheNewPicture()
    {
        TBitmap bitmap;
        bitmap.SetSize(10, 10);
        bitmap.Canvas().Brush.Color = clBlack;
        bitmap.Canvas().FillRect(QRect(0, 0, 10, 10));
        bitmap.SetSize(40, 30);
        bitmap.Canvas().Pen = {clRed, 1};
        bitmap.Canvas().MoveTo(5, 20);
        bitmap.Canvas().LineTo(35, 20);
        QCOMPARE(bitmap.Image().size(), QSize(40, 30));
        QCOMPARE(bitmap.Image().pixel(5, 20), ColorToRgb(clRed));
        QCOMPARE(bitmap.Image().pixel(34, 20), ColorToRgb(clRed));
    }

    void drawingLeavesAHandedOutCopyAlone_data()
    {
        QTest::addColumn<bool>("wholeFill");
        QTest::newRow("line") << false;
        QTest::newRow("fill of the whole picture") << true;
    }
    void drawingLeavesAHandedOutCopyAlone()
    {
        QFETCH(bool, wholeFill);
        TBitmap bitmap;
        bitmap.SetSize(20, 20);
        TCanvas &canvas = bitmap.Canvas();
        canvas.Brush.Color = clBlack;
        canvas.FillRect(QRect(0, 0, 20, 20));
        const QImage copy = bitmap.Image();  // shares the pixels until one side writes

        canvas.Pen = {clLime, 1};
        canvas.Brush.Color = clLime;
        if (wholeFill)
            canvas.FillRect(QRect(0, 0, 20, 20));
        canvas.MoveTo(0, 5);
        canvas.LineTo(20, 5);
        QCOMPARE(copy.pixel(3, 5), ColorToRgb(clBlack));
        QCOMPARE(bitmap.Image().pixel(3, 5), ColorToRgb(clLime));
    }

    void ruledFillIsAFillWithItsLines_data()
    {
        QTest::addColumn<TSurface>("surface");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<std::vector<int>>("columns");
        const std::vector<int> ticks{0, 8, 16, 24, 29};
        SurfaceRows([&](const auto &row) {
            row("whole surface") << QRect(0, 0, 30, 20) << ticks;
            row("no columns") << QRect(0, 0, 30, 20) << std::vector<int>{};
            row("columns outside the rect") << QRect(5, 3, 12, 9) << std::vector<int>{-4, 4, 5, 16, 17, 40};
            row("rect past every edge") << QRect(-7, -3, 50, 40) << std::vector<int>{-1, 0, 13, 13, 29, 30};
            row("one row") << QRect(2, 19, 20, 1) << ticks;
            row("empty rect") << QRect(2, 4, 0, 6) << ticks;
        });
    }
    void ruledFillIsAFillWithItsLines()
    {
        QFETCH(TSurface, surface);
        QFETCH(QRect, rect);
        QFETCH(std::vector<int>, columns);
        const auto prepare = [](TCanvas &canvas) {
            canvas.Brush.Color = clNavy;
            canvas.Pen = {clYellow, 1};
            canvas.MoveTo(3, 4);
        };
        const QImage expected = Drawn(surface, [&](TCanvas &canvas) {
            prepare(canvas);
            canvas.FillRect(rect);
            for (const int x : columns) {
                if (x < rect.left() || x > rect.right())
                    continue;
                canvas.MoveTo(x, rect.top());
                canvas.LineTo(x, rect.bottom() + 1);
            }
        });
        QPoint penAfter;
        const QImage ruled = Drawn(surface, [&](TCanvas &canvas) {
            prepare(canvas);
            canvas.FillRuled(rect, columns);
            penAfter = canvas.PenPos();
        });
        QCOMPARE(ruled, expected);
        QCOMPARE(penAfter, QPoint(3, 4));
    }

    // A polyline draws what MoveTo its first point and LineTo each other one
    // draw, and leaves the pen on its last point.
    void polylineIsItsLines_data()
    {
        QTest::addColumn<TSurface>("surface");
        QTest::addColumn<std::vector<QPoint>>("points");
        QTest::addColumn<int>("penWidth");
        SurfaceRows([&](const auto &row) {
            row("steep and shallow") << std::vector<QPoint>{{29, 2}, {25, 18}, {20, 1}, {2, 9}, {0, 10}} << 1;
            row("past every edge") << std::vector<QPoint>{{40, -5}, {12, 30}, {-8, 4}, {31, 19}} << 1;
            row("level, upright and still") << std::vector<QPoint>{{3, 3}, {20, 3}, {20, 15}, {20, 15}, {4, 15}} << 1;
            row("one point") << std::vector<QPoint>{{7, 7}} << 1;
            row("a wide pen") << std::vector<QPoint>{{2, 2}, {27, 17}, {5, 15}} << 3;
        });
    }
    void polylineIsItsLines()
    {
        QFETCH(TSurface, surface);
        QFETCH(std::vector<QPoint>, points);
        QFETCH(int, penWidth);
        QPoint penAfter;
        const QImage expected = Drawn(surface, [&](TCanvas &canvas) {
            canvas.Pen = {clYellow, penWidth};
            canvas.MoveTo(points.front().x(), points.front().y());
            for (const QPoint &point : points)
                canvas.LineTo(point.x(), point.y());
        });
        const QImage drawn = Drawn(surface, [&](TCanvas &canvas) {
            canvas.Pen = {clYellow, penWidth};
            canvas.MoveTo(1, 1);
            canvas.Polyline(points);
            penAfter = canvas.PenPos();
        });
        QCOMPARE(drawn, expected);
        QCOMPARE(penAfter, points.back());
        QVERIFY(drawn != Drawn(surface, [](TCanvas &) {}) || points.size() == 1);
    }
};

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
