// A program outside the project that uses the installed chart beside headers
// and global names of its own that are named like the package's, and leaves
// the C++ standard to the package.
#include "Canvas.h"
#include "Colors.h"

#include <uKymoline.h>

#include <QApplication>
#include <QImage>
#include <cstdio>

// The host's own names: the package keeps its names in its namespace.
struct TFont {
    int Size = 8;
};
struct TCanvas {
    int Marker = 1;
};
using TColor = int;
constexpr TColor clRed = 1;
struct ERangeError {
    int Code = 0;
};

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
    } catch (const Kymoline::ERangeError &) {
    }
    const QImage picture = chart->grab().toImage();
    if (picture.pixel(100, 50) != Kymoline::ColorToRgb(Kymoline::clRed)) {
        std::puts("trace not drawn");
        return 1;
    }
    std::printf("ok (%d)\n", hostCanvas.Marker + hostColors.Marker + TCanvas{}.Marker + TFont{}.Size + clRed);
    return 0;
}
