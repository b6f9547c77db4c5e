// Pictures at a scale factor (run once per factor, QT_SCALE_FACTOR set by
// the test): every line of a kind is round(scale) device pixels wide (at least
// one), at the device pixels that end where its logical pixel ends; at scale 1
// the pictures are the logical ones. Both editions, drawn straight into an
// image and through a painter (the screen itself: the end-to-end test).
#include "Editions.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>

using namespace Kymoline;

namespace {

struct TExpected {
    const TEdition &Edition;
    int Width, Height;
    QList<int> GridRows, TickColumns;
    int TraceRow;  // of the value 75 (the row scale is tested elsewhere)
    int GapColumn, GapRow;  // a column between tick lines, a row between grid lines
};

QList<int> Steps(int first, int step, int last)
{
    QList<int> values;
    for (int v = first; v <= last; v += step)
        values << v;
    return values;
}

const TExpected Expected[] = {
    {Editions[0], 500, 241,
     {0, 26, 53, 80, 106, 133, 160, 186, 213, 240}, Steps(0, 10, 490), 60, 5, 15},
    {Editions[1], 400, 181,
     Steps(18, 18, 162), Steps(0, 8, 392), 45, 4, 9},
};

// A speck in a window's corner that, painted last, copies what the window's
// backing store holds then: the device pixels that reach the screen.
class TStoreProbe : public QWidget {
public:
    explicit TStoreProbe(QWidget *window) : QWidget(window)
    {
        setGeometry(window->width() - 1, window->height() - 1, 1, 1);
        raise();
        show();
    }
    QImage Store;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QPaintDevice *device = painter.paintEngine()->paintDevice();
        if (device && device->devType() == QInternal::Image)
            Store = static_cast<const QImage *>(device)->copy();
    }
};

}  // namespace

class TestHiDpi : public QObject {
    Q_OBJECT

    double scale_ = 1;
    int width_ = 1;  // of a line, in device pixels

    // Device edge of logical edge v of the window.
    std::int64_t Edge(std::int64_t v) const { return std::int64_t(std::floor(v * scale_ + 0.5)); }
    // The device pixels of a 1-pixel line on logical pixel v.
    QList<int> Band(int v) const
    {
        QList<int> band;
        for (std::int64_t d = Edge(v + 1) - width_; d < Edge(v + 1); ++d)
            band << int(d);
        return band;
    }
    QList<int> Bands(const QList<int> &logical) const
    {
        QList<int> all;
        for (int v : logical)
            all << Band(v);
        return all;
    }
    static QList<int> Matching(const QImage &image, bool column, int at, QRgb rgb)
    {
        QList<int> found;
        const int n = column ? image.height() : image.width();
        for (int i = 0; i < n; ++i)
            if ((column ? image.pixel(at, i) : image.pixel(i, at)) == rgb)
                found << i;
        return found;
    }

private slots:
    void initTestCase()
    {
        const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
        scale_ = factor.isEmpty() ? 1.0 : factor.toDouble();
        width_ = std::max(1, int(std::lround(scale_)));
        QWidget probe;
        probe.show();
        QVERIFY(QTest::qWaitForWindowExposed(&probe));
        QCOMPARE(probe.devicePixelRatioF(), scale_);
    }

    // Two ways a picture is made: rendered into an image (its pixels written
    // directly, as on the screen) and grabbed into a pixmap (through the painter).
    void linesAtEveryScale_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("way");
        for (int i = 0; i < int(std::size(Expected)); ++i)
            for (const char *way : {"rendered", "grabbed"})
                QTest::addRow("%s %s", Expected[i].Edition.Name, way) << i << QString::fromLatin1(way);
    }
    // A shown window holding a chart of the edition, at the programs' settings,
    // fed with values; then its picture made the given way.
    QImage Picture(const TExpected &e, const QString &way, const std::function<int(int)> &value)
    {
        QWidget window;
        window.resize(e.Width, e.Height);
        TCustomKymoline *chart = e.Edition.Make(&window);
        chart->setAlign(TGraphicControl::alCustom);
        chart->setGeometry(0, 0, e.Width, e.Height);
        chart->setHGridCount(10);
        chart->setHTickCount(50);
        chart->setMin(0);
        chart->setMax(100);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return {};
        window.setFocus();  // no focus frame
        for (int i = 0; i < 100; ++i)
            chart->AddPoint(0, value(i), {});
        QCoreApplication::processEvents();
        QImage picture;
        if (way == QLatin1String("rendered")) {
            picture = QImage(int(Edge(e.Width)), int(Edge(e.Height)), QImage::Format_RGB32);
            picture.setDevicePixelRatio(scale_);
            chart->render(&picture);
        } else {
            picture = chart->grab().toImage();
        }
        return picture.convertToFormat(QImage::Format_RGB32);
    }

    void linesAtEveryScale()
    {
        QFETCH(int, edition);
        QFETCH(QString, way);
        const TExpected &e = Expected[edition];
        const QImage picture = Picture(e, way, [](int) { return 75; });
        QVERIFY(picture.width() >= int(Edge(e.Width)) && picture.height() >= int(Edge(e.Height)));

        const QRgb green = qRgb(0, 0x80, 0), red = qRgb(0xFF, 0, 0), black = qRgb(0, 0, 0);
        QCOMPARE(Matching(picture, true, int(Edge(e.GapColumn)), green), Bands(e.GridRows));
        QCOMPARE(Matching(picture, false, int(Edge(e.GapRow)), green), Bands(e.TickColumns));
        QCOMPARE(Matching(picture, true, int(Edge(e.GapColumn + 250)), red), Band(e.TraceRow));
        QCOMPARE(picture.pixel(int(Edge(e.GapColumn)), int(Edge(e.GapRow))), black);
    }

    // A steep trace (20 and 80 in turn) is as wide across as a flat one is high.
    void slopedTraceWidth_data() { linesAtEveryScale_data(); }
    void slopedTraceWidth()
    {
        QFETCH(int, edition);
        QFETCH(QString, way);
        const TExpected &e = Expected[edition];
        const QImage picture = Picture(e, way, [](int i) { return i % 2 ? 20 : 80; });
        // Rows in the middle third of the picture cross every segment away from its ends.
        for (int y = int(Edge(e.Height / 3)); y < int(Edge(2 * e.Height / 3)); y += 7) {
            const QList<int> red = Matching(picture, false, y, qRgb(0xFF, 0, 0));
            QVERIFY(!red.isEmpty());
            int run = 1;
            for (int i = 1; i <= red.size(); ++i) {
                if (i < red.size() && red[i] == red[i - 1] + 1) {
                    ++run;
                    continue;
                }
                QCOMPARE(run, width_);
                run = 1;
            }
        }
    }

    // A chart whose place in its window is not a whole number of device
    // pixels: what the window's backing store holds (the screen) is the
    // chart's Picture() pixel for pixel, every device pixel of its area is
    // painted, and every line of a kind is as wide as anywhere else.
    void oddPositions_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QPoint>("at");
        for (int i = 0; i < int(std::size(Expected)); ++i)
            for (const QPoint at : {QPoint(7, 5), QPoint(3, 11), QPoint(1, 1), QPoint(0, 0)})
                QTest::addRow("%s at (%d,%d)", Expected[i].Edition.Name, at.x(), at.y()) << i << at;
    }
    void oddPositions()
    {
        QFETCH(int, edition);
        QFETCH(QPoint, at);
        const TExpected &e = Expected[edition];
        QWidget window;
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::magenta);  // shows through where nothing paints
        window.setPalette(palette);
        window.resize(e.Width + 20, e.Height + 20);
        TCustomKymoline *chart = e.Edition.Make(&window);
        chart->setAlign(TGraphicControl::alCustom);
        chart->setGeometry(QRect(at, QSize(e.Width, e.Height)));
        chart->setHGridCount(10);
        chart->setHTickCount(50);
        chart->setMin(0);
        chart->setMax(100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int i = 0; i < 100; ++i)
            chart->AddPoint(0, 75, {});
        auto *probe = new TStoreProbe(&window);
        chart->setFocus();  // the focus frame too
        QTRY_VERIFY(chart->hasFocus());
        window.repaint();

        QCOMPARE(probe->Store.devicePixelRatio(), scale_);
        const QRect area(QPoint(int(Edge(at.x())), int(Edge(at.y()))),
                         QPoint(int(Edge(at.x() + e.Width)) - 1, int(Edge(at.y() + e.Height)) - 1));
        const QImage screen = probe->Store.copy(area).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(screen.size(), area.size());
        const QRgb magenta = qRgb(0xFF, 0, 0xFF), green = qRgb(0, 0x80, 0);
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                if (screen.pixel(x, y) == magenta)
                    QFAIL(qPrintable(QStringLiteral("device pixel (%1, %2) of the chart unpainted").arg(x).arg(y)));

        // The picture is the screen, without the focus frame.
        chart->clearFocus();
        QCoreApplication::processEvents();
        window.repaint();
        const QImage shown = probe->Store.copy(area).convertToFormat(QImage::Format_RGB32);
        QString failure;
        const QImage picture = chart->Picture(&failure).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!picture.isNull(), qPrintable(failure));
        QCOMPARE(picture.size(), shown.size());
        QCOMPARE(picture, shown);

        // Every grid row and tick column as wide as the others, the first and
        // the last included.
        const auto runs = [](const QImage &image, bool column, int at, QRgb rgb) {
            QList<int> lengths;
            int run = 0;
            const int n = column ? image.height() : image.width();
            for (int i = 0; i <= n; ++i) {
                if (i < n && (column ? image.pixel(at, i) : image.pixel(i, at)) == rgb) {
                    ++run;
                } else if (run > 0) {
                    lengths << run;
                    run = 0;
                }
            }
            return lengths;
        };
        const int gapColumn = int(Edge(at.x() + e.GapColumn) - Edge(at.x()));
        const int gapRow = int(Edge(at.y() + e.GapRow) - Edge(at.y()));
        QCOMPARE(runs(shown, true, gapColumn, green), QList<int>(e.GridRows.size(), width_));
        QCOMPARE(runs(shown, false, gapRow, green), QList<int>(e.TickColumns.size(), width_));
    }
};

QTEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
