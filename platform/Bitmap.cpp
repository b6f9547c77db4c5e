/*
 * Gives the off-screen picture a new size only when size, scale or grid differs, then rebinds the
 * canvas.
 */
#include "Bitmap.h"

#include <algorithm>

namespace Kymoline {

void TBitmap::SetSize(int width, int height, double scale, QPoint grid)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (scale <= 0)
        scale = 1;
    if (scale == 1)
        grid = {};  // every grid is the same one
    const double current = image_.isNull() ? 1 : image_.devicePixelRatio();
    if (width == width_ && height == height_ && scale == current && grid == grid_)
        return;
    width_ = width;
    height_ = height;
    grid_ = grid;
    // Edges are rounded from the grid: width 3 at scale 1.5 takes 5 pixels at grid 0, but 4 at
    // grid 1.
    const int w = static_cast<int>(TCanvas::DeviceEdge(width, scale, grid.x()));
    const int h = static_cast<int>(TCanvas::DeviceEdge(height, scale, grid.y()));
    image_ = width && height ? QImage(w, h, QImage::Format_RGB32) : QImage();
    image_.setDevicePixelRatio(scale);
    canvas_.Bind(image_, grid, QSize(width, height));
}

}  // namespace Kymoline
