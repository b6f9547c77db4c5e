#include "Bitmap.h"

#include <algorithm>

namespace Kymoline {

void TBitmap::SetSize(int width, int height, double scale)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (scale <= 0)
        scale = 1;
    const double current = image_.isNull() ? 1 : image_.devicePixelRatio();
    if (width == width_ && height == height_ && scale == current)
        return;
    width_ = width;
    height_ = height;
    const auto device = [scale](int v) { return static_cast<int>(TCanvas::DeviceEdge(v, scale)); };
    image_ = width && height ? QImage(device(width), device(height), QImage::Format_RGB32) : QImage();
    image_.setDevicePixelRatio(scale);
    canvas_.Bind(image_);
}

}  // namespace Kymoline
