#pragma once

#include <kymoline/Export.h>
#include <kymoline/Canvas.h>

#include <QImage>

namespace Kymoline {

// An off-screen RGB32 picture with its own canvas. The canvas keeps its pen,
// brush and font across resizes. Its size is in logical pixels; at a scale
// factor above 1 (a high-DPI screen) the picture holds that many more device
// pixels, and the canvas draws on them.
class KYMOLINE_EXPORT TBitmap {
public:
    TBitmap() = default;
    TBitmap(const TBitmap &) = delete;
    TBitmap &operator=(const TBitmap &) = delete;

    // Reallocates only when the size, scale or grid changes; the content is
    // then undefined. grid: the logical offset in its window of the surface
    // the picture is made for (see TCanvas), so that it lies on that
    // surface's device pixels exactly.
    void SetSize(int width, int height, double scale = 1, QPoint grid = {});
    int Width() const { return width_; }
    int Height() const { return height_; }
    TCanvas &Canvas() { return canvas_; }
    const QImage &Image() const { return image_; }

private:
    QImage image_;
    int width_ = 0;   // logical
    int height_ = 0;  // logical
    QPoint grid_;
    TCanvas canvas_;
};

}  // namespace Kymoline
