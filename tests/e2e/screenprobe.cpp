// screenprobe IMAGE X Y W H RRGGBB: prints how many pixels of that colour the
// rectangle holds and the lowest and highest row (relative to Y) among them.
#include <QCoreApplication>
#include <QImage>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: screenprobe IMAGE X Y W H RRGGBB\n");
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const int x0 = atoi(argv[2]), y0 = atoi(argv[3]), w = atoi(argv[4]), h = atoi(argv[5]);
    const QRgb wanted = 0xFF000000u | QRgb(strtoul(argv[6], nullptr, 16));
    long count = 0;
    int top = -1, bottom = -1;
    for (int y = y0; y < y0 + h && y < image.height(); ++y)
        for (int x = x0; x < x0 + w && x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xFF000000u) == wanted) {
                ++count;
                if (top < 0)
                    top = y - y0;
                bottom = y - y0;
            }
    std::printf("%ld %d %d\n", count, top, bottom);
    return 0;
}
