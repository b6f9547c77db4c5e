// A form made in Designer with the chart placed by absolute geometry, built
// by uic: the chart stays where the form put it and takes its properties.
#include "ui_form.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget form;
    Ui::Form ui;
    ui.setupUi(&form);
    form.show();
    form.resize(500, 400);
    QCoreApplication::processEvents();
    const bool placed = ui.Kymoline1->geometry() == QRect(20, 30, 240, 121);
    const bool coloured = ui.Kymoline1->ColorBackground() == 0x800000 && ui.Kymoline1->HTickCount() == 20;
    std::puts(placed && coloured ? "ok" : "form not applied");
    return placed && coloured ? 0 : 1;
}
