// screenprobe IMAGE X Y W H RRGGBB: prints how many pixels of that colour the
// rectangle holds and the lowest and highest row (relative to Y) among them.
// screenprobe runs IMAGE X Y W H RRGGBB: prints the lengths of the runs of
// that colour along the rectangle, a row (H = 1) or a column (W = 1).
// screenprobe same IMAGE X Y PICTURE: whether PICTURE lies in IMAGE at (X, Y)
// pixel for pixel; prints the pixels that differ (the first few) and fails.
#include <QCoreApplication>
#include <QImage>
#include <cstdio>
#include <cstring>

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

int main(int argc, char **argv)
{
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
