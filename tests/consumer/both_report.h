#pragma once

// Included after one edition's chief header: the chart work both source
// files do, for the TKymoline that header names. Each file keeps its own copy
// (internal linkage): one shared definition would serve one edition only.
#include "both.h"

using namespace Kymoline;

namespace {

TEditionReport Report(QWidget *window)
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

}  // namespace
