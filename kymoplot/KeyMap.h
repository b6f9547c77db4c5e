#pragma once

#include <uKymoline.h>

#include <functional>

class QWidget;

namespace Kymoplot {

// The plotter's keys, anywhere in window: Space pauses and resumes the
// chart (the one chart() gives when pressed), Ctrl+S runs savePicture,
// Ctrl+E saves the chart's values, Ctrl+Q closes the window.
void MapKeys(QWidget *window, std::function<TKymoline *()> chart, std::function<void()> savePicture);
// Each chart takes its own scroll-back keys; in samples they move by its
// width (a tenth of it for Left and Right, all of it a page), as on the clock.
void MapWidthKeys(TKymoline *chart);

}  // namespace Kymoplot
