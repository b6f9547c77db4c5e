#include "both.h"

#include <kymoline/full/uKymoline.h>

TEditionReport FullEdition(QWidget *window)
{
    auto *chart = new TKymoline(window);
    chart->setAlign(TGraphicControl::alCustom);
    chart->setGeometry(0, 0, 200, 101);
    chart->setMin(0);
    chart->setMax(100);
    chart->setHGridCount(2);
    for (int i = 0; i < 100; ++i)
        chart->AddPoint(0, 100, QStringLiteral("top"));
    return {chart->grab().toImage().convertToFormat(QImage::Format_RGB32), chart->testAttribute(Qt::WA_OpaquePaintEvent),
            chart->property("ShowHint").isValid(), chart->ValueToY(100)};
}
