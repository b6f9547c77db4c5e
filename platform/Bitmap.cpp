#include "Bitmap.h"

#include <algorithm>

void TBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == image_.width() && height == image_.height())
        return;
    image_ = width && height ? QImage(width, height, QImage::Format_RGB32) : QImage();
    canvas_.Bind(image_);
}
