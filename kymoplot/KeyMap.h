#pragma once

#include <uKymoline.h>

#include <functional>

class QWidget;

namespace Kymoplot {

// The plotter's keys, anywhere in window: Space pauses and resumes the
// chart, Ctrl+S runs savePicture, Ctrl+E saves the chart's values, Ctrl+Q
// closes the window. The chart takes its own scroll-back keys; in samples they move by
// its width (a tenth of it for Left and Right, all of it a page), as on the
// clock.
void MapKeys(QWidget *window, TKymoline *chart, std::function<void()> savePicture);

}  // namespace Kymoplot
