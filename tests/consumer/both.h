#pragma once

#include <QImage>
#include <QWidget>

// One program, both editions: each source file includes one chief header and
// makes a chart on a shown window, fed with the same points; the picture and
// what the chart publishes come back.
struct TEditionReport {
    QImage Picture;
    bool Opaque = false;
    bool HasShowHint = false;
    int RowOfMax = -1;
};

TEditionReport FullEdition(QWidget *window);
TEditionReport DirectEdition(QWidget *window);
