#include <kymoline/private/LineRaster.h>

#include <QTest>
#include <set>
#include <utility>
#include <vector>

using namespace Kymoline;

using TPixels = std::set<std::pair<long long, long long>>;

namespace {

// The line as runs, and as pixels written into a picture of the clip
// rectangle (which starts at 0, 0); both ways must give the same pixels.
TPixels Rasterize(long long x0, long long y0, long long x1, long long y1, const TClipRect &clip)
{
    TPixels runs;
    LineRaster::Draw(x0, y0, x1, y1, clip, [&runs](long long x, long long y, long long w, long long h) {
        for (long long j = 0; j < h; ++j)
            for (long long i = 0; i < w; ++i)
                QVERIFY2(runs.insert({x + i, y + j}).second, "pixel painted twice");
    });

    Q_ASSERT(clip.Left == 0 && clip.Top == 0);
    const long long stride = clip.Right + 1;
    std::vector<std::uint32_t> picture(stride * (clip.Bottom + 1));
    LineRaster::DrawPixels(x0, y0, x1, y1, clip, picture.data(), stride, 1,
                           [&](long long x, long long y, long long w, long long h) {
                               for (long long j = 0; j < h; ++j)
                                   for (long long i = 0; i < w; ++i)
                                       picture[(y + j) * stride + x + i] = 1;
                           });
    TPixels pixels;
    for (std::size_t k = 0; k < picture.size(); ++k)
        if (picture[k])
            pixels.insert({k % stride, k / stride});
    [&] { QCOMPARE(pixels, runs); }();
    return runs;
}

// The line by its definition: step i along the major axis, the minor offset is
// i * minor / major rounded (halves up); the end pixel is left out.
TPixels Reference(long long x0, long long y0, long long x1, long long y1, const TClipRect &clip,
                  long long firstStep = 0, long long lastStep = 1LL << 40)
{
    TPixels pixels;
    const long long dx = x1 - x0, dy = y1 - y0;
    const long long major = std::max(std::llabs(dx), std::llabs(dy));
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    for (long long i = firstStep; i < std::min(major, lastStep + 1); ++i) {
        const long long offset = (2 * i * minor + major) / (2 * major);
        const long long x = x0 + (dx < 0 ? -1 : 1) * (xMajor ? i : offset);
        const long long y = y0 + (dy < 0 ? -1 : 1) * (xMajor ? offset : i);
        if (x >= clip.Left && x <= clip.Right && y >= clip.Top && y <= clip.Bottom)
            pixels.insert({x, y});
    }
    return pixels;
}

}  // namespace

class TestLineRaster : public QObject {
    Q_OBJECT

private slots:
    void knownLines_data()
    {
        QTest::addColumn<QList<int>>("line");  // x0 y0 x1 y1
        QTest::addColumn<QList<QPoint>>("expected");
        QTest::newRow("horizontal leaves out its end") << QList<int>{0, 2, 4, 2}
                                                        << QList<QPoint>{{0, 2}, {1, 2}, {2, 2}, {3, 2}};
        QTest::newRow("vertical upward") << QList<int>{1, 3, 1, 0} << QList<QPoint>{{1, 3}, {1, 2}, {1, 1}};
        QTest::newRow("diagonal") << QList<int>{0, 0, 3, 3} << QList<QPoint>{{0, 0}, {1, 1}, {2, 2}};
        QTest::newRow("shallow") << QList<int>{0, 0, 4, 1} << QList<QPoint>{{0, 0}, {1, 0}, {2, 1}, {3, 1}};
        QTest::newRow("zero length draws nothing") << QList<int>{2, 2, 2, 2} << QList<QPoint>{};
        QTest::newRow("clipped at the left edge") << QList<int>{-3, 1, 2, 1} << QList<QPoint>{{0, 1}, {1, 1}};
    }
    void knownLines()
    {
        QFETCH(QList<int>, line);
        QFETCH(QList<QPoint>, expected);
        TPixels want;
        for (const QPoint &p : expected)
            want.insert({p.x(), p.y()});
        QCOMPARE(Rasterize(line[0], line[1], line[2], line[3], {0, 0, 9, 9}), want);
    }

    // Every line through and around a small surface, clipped, against its definition.
    void clippedMatchesDefinition()
    {
        const TClipRect clip{0, 0, 19, 14};
        for (int x0 = -6; x0 <= 26; x0 += 4)
            for (int y0 = -5; y0 <= 20; y0 += 5)
                for (int x1 = -7; x1 <= 27; x1 += 3)
                    for (int y1 = -6; y1 <= 21; y1 += 3)
                        QCOMPARE(Rasterize(x0, y0, x1, y1, clip), Reference(x0, y0, x1, y1, clip));
    }

    // Steep lines inside the surface, written a column of rows at a time:
    // every slope from one column per row to almost none, in all four
    // directions, from the start and from a clipped start.
    void steepLinesMatchDefinition()
    {
        const TClipRect clip{0, 0, 79, 199};
        for (int dx = 1; dx <= 20; ++dx)
            for (int dy = dx + 1; dy <= 90; ++dy)
                for (const auto &[sx, sy] : {std::pair{1, 1}, std::pair{-1, 1}, std::pair{1, -1}, std::pair{-1, -1}}) {
                    const int x0 = 40 - sx * dx / 2, y0 = 100 - sy * dy / 2;
                    QCOMPARE(Rasterize(x0, y0, x0 + sx * dx, y0 + sy * dy, clip),
                             Reference(x0, y0, x0 + sx * dx, y0 + sy * dy, clip));
                    // Its first rows above the surface: the start is clipped.
                    const int y = sy > 0 ? -7 : 206;
                    QCOMPARE(Rasterize(x0, y, x0 + sx * dx, y + sy * (dy + 20), clip),
                             Reference(x0, y, x0 + sx * dx, y + sy * (dy + 20), clip));
                }
    }

    // An end point a billion pixels away clips exactly and costs no more than the surface.
    void farEndPoints_data()
    {
        QTest::addColumn<QList<qint64>>("line");
        QTest::newRow("shallow to the far right") << QList<qint64>{5, 5, 2'000'000'005, 900'000'000};
        QTest::newRow("steep far below") << QList<qint64>{7, 3, 400'000'000, 2'147'483'647};
        QTest::newRow("from far above into the surface") << QList<qint64>{-1'000'000'000, -2'000'000'000, 12, 9};
    }
    void farEndPoints()
    {
        QFETCH(QList<qint64>, line);
        const TClipRect clip{0, 0, 99, 99};
        const TPixels got = Rasterize(line[0], line[1], line[2], line[3], clip);
        QVERIFY(!got.empty());
        // Only the first or the last few hundred steps can lie on the surface.
        const long long major = std::max(std::llabs(line[2] - line[0]), std::llabs(line[3] - line[1]));
        const TPixels want = line[0] >= 0 ? Reference(line[0], line[1], line[2], line[3], clip, 0, 400)
                                          : Reference(line[0], line[1], line[2], line[3], clip, major - 400, major);
        QCOMPARE(got, want);
    }
};

QTEST_APPLESS_MAIN(TestLineRaster)
#include "tst_lineraster.moc"
