// screenprobe IMAGE X Y W H RRGGBB: prints how many pixels of that colour the
// rectangle holds and the lowest and highest row (relative to Y) among them.
// screenprobe runs IMAGE X Y W H RRGGBB: prints the lengths of the runs of
// that colour along the rectangle, a row (H = 1) or a column (W = 1).
// screenprobe same IMAGE X Y PICTURE: whether PICTURE lies in IMAGE at (X, Y)
// pixel for pixel; prints the pixels that differ (the first few) and fails.
// screenprobe timelabels IMAGE X Y W H: finds in the rectangle a chart (the
// black rows), its vertical grid lines (the columns mostly of the grid's
// green) and the labels in the strip under it (runs of columns with ink);
// prints them and fails unless there are two labels or more, each centred
// on a grid line within 2 pixels (but those pushed in at the chart's ends).
#include <QCoreApplication>
#include <QImage>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

int Same(const char *shotFile, int x0, int y0, const char *pictureFile)
{
    const QImage shot = QImage(QString::fromLocal8Bit(shotFile)).convertToFormat(QImage::Format_RGB32);
    const QImage picture = QImage(QString::fromLocal8Bit(pictureFile)).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull() || picture.isNull()) {
        std::fprintf(stderr, "cannot read %s or %s\n", shotFile, pictureFile);
        return 2;
    }
    long differ = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb want = picture.pixel(x, y);
            const QRgb got = x0 + x < shot.width() && y0 + y < shot.height() ? shot.pixel(x0 + x, y0 + y) : 0;
            if (want != got && ++differ <= 10)
                std::printf("(%d,%d): screen %06x, picture %06x\n", x, y, got & 0xFFFFFFu, want & 0xFFFFFFu);
        }
    std::printf("%ld of %dx%d pixels differ\n", differ, picture.width(), picture.height());
    return differ == 0 ? 0 : 1;
}

}  // namespace

int TimeLabels(const QImage &image, int x0, int y0, int w, int h)
{
    const QRgb black = 0xFF000000u, grid = 0xFF008000u;
    const auto at = [&](int x, int y) { return image.pixel(x0 + x, y0 + y) | 0xFF000000u; };
    const auto share = [&](int y, QRgb colour) {
        int n = 0;
        for (int x = 0; x < w; ++x)
            n += at(x, y) == colour;
        return double(n) / w;
    };
    int top = 0, bottom = h - 1;
    while (top < h && share(top, black) < 0.3)
        ++top;
    while (bottom > top && share(bottom, black) < 0.3)
        --bottom;
    if (top >= bottom) {
        std::printf("no chart in the rectangle\n");
        return 1;
    }
    // The chart's columns: mostly black or grid (a label beside it has some
    // black pixels, never most).
    const auto inChart = [&](int x) {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            n += at(x, y) == black || at(x, y) == grid;
        return n * 2 > bottom - top + 1;
    };
    int left = 0, right = w - 1;
    while (left < w && !inChart(left))
        ++left;
    while (right > left && !inChart(right))
        --right;
    std::vector<int> lines;
    for (int x = left; x <= right; ++x) {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            n += at(x, y) == grid;
        if (n * 4 >= bottom - top + 1)
            lines.push_back(x);
    }
    // Labels: the strip's background is its most common colour.
    // The strip under the chart, below its frame.
    const int stripTop = bottom + 4, stripRows = std::min(16, h - stripTop);
    std::map<QRgb, int> colours;
    for (int y = stripTop; y < stripTop + stripRows; ++y)
        for (int x = left; x <= right; ++x)
            ++colours[at(x, y)];
    QRgb background = 0;
    int most = 0;
    for (const auto &[colour, n] : colours)
        if (n > most)
            background = colour, most = n;
    std::vector<std::pair<int, int>> labels;  // first and last column
    int gap = 99;
    for (int x = left; x <= right; ++x) {
        bool ink = false;
        for (int y = stripTop; y < stripTop + stripRows && !ink; ++y)
            ink = qGray(at(x, y)) + 60 < qGray(background);
        if (ink && gap >= 8)  // a space within a label is narrower
            labels.push_back({x, x});
        else if (ink)
            labels.back().second = x;
        gap = ink ? 0 : gap + 1;
    }
    std::printf("chart columns %d..%d, rows %d..%d; grid lines at", left, right, top, bottom);
    for (const int x : lines)
        std::printf(" %d", x);
    std::printf("; labels at");
    int wrong = 0;
    for (const auto &[first, last] : labels) {
        const double centre = (first + last) / 2.0;
        bool onLine = false;
        for (const int x : lines)
            onLine = onLine || std::abs(centre - x) <= 2;
        const bool pushedIn = first <= left + 1 || last >= right - 1;
        std::printf(" %d-%d%s", first, last, onLine || pushedIn ? "" : "(off)");
        wrong += !onLine && !pushedIn;
    }
    std::printf("\n");
    return labels.size() >= 2 && lines.size() >= 2 && wrong == 0 ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (argc == 7 && std::strcmp(argv[1], "timelabels") == 0) {
        const QImage image = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
        const int x = atoi(argv[3]), y = atoi(argv[4]), w = atoi(argv[5]), h = atoi(argv[6]);
        if (image.isNull() || x < 0 || y < 0 || w < 1 || h < 1 || x + w > image.width() || y + h > image.height()) {
            std::fprintf(stderr, "cannot read %s, or the rectangle is not in it\n", argv[2]);
            return 2;
        }
        return TimeLabels(image, x, y, w, h);
    }
    if (argc == 6 && std::strcmp(argv[1], "same") == 0)
        return Same(argv[2], atoi(argv[3]), atoi(argv[4]), argv[5]);
    const bool runs = argc > 1 && std::strcmp(argv[1], "runs") == 0;
    if (runs) {
        ++argv;
        --argc;
    }
    if (argc != 7) {
        std::fprintf(stderr, "usage: screenprobe [runs] IMAGE X Y W H RRGGBB\n");
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const int x0 = atoi(argv[2]), y0 = atoi(argv[3]), w = atoi(argv[4]), h = atoi(argv[5]);
    const QRgb wanted = 0xFF000000u | QRgb(strtoul(argv[6], nullptr, 16));
    const auto is = [&](int x, int y) {
        return x < image.width() && y < image.height() && (image.pixel(x, y) | 0xFF000000u) == wanted;
    };
    if (runs) {
        int run = 0;
        for (int i = 0; i < (h == 1 ? w : h); ++i) {
            if (h == 1 ? is(x0 + i, y0) : is(x0, y0 + i)) {
                ++run;
            } else if (run > 0) {
                std::printf("%d ", run);
                run = 0;
            }
        }
        if (run > 0)
            std::printf("%d ", run);
        std::printf("\n");
        return 0;
    }
    long count = 0;
    int top = -1, bottom = -1;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (is(x, y)) {
                ++count;
                if (top < 0)
                    top = y - y0;
                bottom = y - y0;
            }
    std::printf("%ld %d %d\n", count, top, bottom);
    return 0;
}
