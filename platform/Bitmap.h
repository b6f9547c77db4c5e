#pragma once

#include <kymoline/Canvas.h>

#include <QImage>

// An off-screen RGB32 picture with its own canvas. The canvas keeps its pen,
// brush and font across resizes.
class TBitmap {
public:
    TBitmap() = default;
    TBitmap(const TBitmap &) = delete;
    TBitmap &operator=(const TBitmap &) = delete;

    // Reallocates only when the size changes; the content is then undefined.
    void SetSize(int width, int height);
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    TCanvas &Canvas() { return canvas_; }
    const QImage &Image() const { return image_; }

private:
    QImage image_;
    TCanvas canvas_;
};
