// Both editions of the installed chart in one program: each keeps its own
// behaviour (what it publishes, how it maps values, what it draws).
#include "both.h"

#include <QApplication>
#include <cstdio>

namespace {

bool Check(bool condition, const char *what)
{
    if (!condition)
        std::printf("FAIL: %s\n", what);
    return condition;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget fullWindow, directWindow;
    for (QWidget *window : {&fullWindow, &directWindow}) {
        window->resize(200, 101);
        window->show();
    }
    const TEditionReport full = FullEdition(&fullWindow);
    const TEditionReport direct = DirectEdition(&directWindow);
    const QRgb green = qRgb(0, 0x80, 0), red = qRgb(0xFF, 0, 0), black = qRgb(0, 0, 0);
    bool ok = true;
    ok &= Check(full.Opaque && full.HasShowHint, "full edition: opaque, with a value hint");
    ok &= Check(!direct.Opaque && !direct.HasShowHint, "direct edition: not opaque, no value hint");
    ok &= Check(full.RowOfMax == 0 && direct.RowOfMax == 1, "Max on row 0 (full) and row 1 (direct)");
    // Two grid lines: the full edition's on the top and bottom rows, the
    // direct edition's one inner line on row 101 div 2 = 50.
    ok &= Check(full.Picture.pixel(5, 100) == green, "full edition: grid line on the bottom row");
    ok &= Check(direct.Picture.pixel(5, 50) == green && direct.Picture.pixel(5, 100) == black,
                "direct edition: one inner grid line only");
    ok &= Check(full.Picture.pixel(100, 0) == red && direct.Picture.pixel(100, 1) == red, "traces at Max");
    std::puts(ok ? "ok" : "failed");
    return ok ? 0 : 1;
}
