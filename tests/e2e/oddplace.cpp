// oddplace OUTPUT_DIR: a window ("Odd places") with a full-edition chart at
// (7, 5) and a direct-edition chart at (3, 262), places that are no whole
// number of device pixels at fractional scale factors, and a button. Once
// shown it saves what each chart should look like on the screen: its picture
// (picture_full.png, picture_direct.png) and its picture with the focus frame
// (framed_full.png, framed_direct.png).
#include <kymoline/DirectKymoline.h>
#include <kymoline/FullKymoline.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

using namespace Kymoline;

namespace {

void Setup(TCustomKymoline *chart, QRect geometry)
{
    chart->setAlign(TGraphicControl::alCustom);
    chart->setGeometry(geometry);
    chart->setHGridCount(10);
    chart->setHTickCount(50);
    chart->setMin(0);
    chart->setMax(100);
    for (int i = 0; i < 100; ++i) {
        chart->AddPoint(0, 50 + (i * 37) % 50, QStringLiteral("a"));
        chart->AddPoint(1, (i * 13) % 40, QStringLiteral("b"));
    }
}

void Save(TCustomKymoline *chart, const QString &dir, const QString &name)
{
    if (!chart->SavePicture(dir + QStringLiteral("/picture_") + name + QStringLiteral(".png")))
        qFatal("%s", qPrintable(chart->SaveError()));
    QString failure;
    QImage framed = chart->Picture(&failure).convertToFormat(QImage::Format_RGB32);
    TCanvas canvas(framed, chart->mapTo(chart->window(), QPoint(0, 0)));
    canvas.InvertDottedFrame(chart->rect().adjusted(1, 1, -1, -1));
    framed.save(dir + QStringLiteral("/framed_") + name + QStringLiteral(".png"));
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Odd places"));
    window.resize(420, 460);
    auto *full = new TFullKymoline(&window);
    auto *direct = new TDirectKymoline(&window);
    auto *button = new QPushButton(QStringLiteral("Elsewhere"), &window);
    button->setGeometry(300, 430, 100, 25);
    Setup(full, QRect(7, 5, 401, 241));
    Setup(direct, QRect(3, 262, 400, 161));
    button->setFocus();
    window.show();
    QTimer::singleShot(300, [&] {
        Save(full, dir, QStringLiteral("full"));
        Save(direct, dir, QStringLiteral("direct"));
        std::puts("saved");
        std::fflush(stdout);
    });
    return app.exec();
}
