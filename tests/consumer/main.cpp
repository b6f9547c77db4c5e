// A program outside the project that uses the installed chart beside headers
// of its own that are named like the package's.
#include "Canvas.h"
#include "Colors.h"

#include <uKymoline.h>

#include <QApplication>
#include <QImage>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const THostCanvas hostCanvas;
    const THostColors hostColors;
    QWidget window;
    auto *chart = new TKymoline(&window);
    chart->setMin(0);
    chart->setMax(100);
    window.resize(200, 101);
    window.show();
    for (int i = 0; i < 100; ++i)
        chart->AddPoint(0, 50, QStringLiteral("signal"));
    try {
        chart->AddPoint(0, 101, QString());
        std::puts("no range error");
        return 1;
    } catch (const ERangeError &) {
    }
    const QImage picture = chart->grab().toImage();
    if (picture.pixel(100, 50) != ColorToRgb(clRed)) {
        std::puts("trace not drawn");
        return 1;
    }
    std::printf("ok (%d)\n", hostCanvas.Marker + hostColors.Marker);
    return 0;
}
