#pragma once

#include <kymoline/Export.h>
#include <kymoline/Colors.h>
#include <kymoline/private/LineRaster.h>

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

class QImage;
class QPainter;

namespace Kymoline {

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
};

struct TBrush {
    TColor Color = clWhite;  // always solid
};

struct TFont {
    QFont Font;
    TColor Color = clWindowText;
};

// A drawing surface with a current pen, brush and font: either an RGB32 image
// (a bitmap's canvas) or a painter on a widget (a control's own canvas).
// 1-pixel lines and fills are written straight into the pixels of the image,
// or of the window's backing store when the painter paints into one with
// Qt's raster engine; otherwise they go through the painter. Every way draws
// the same pixels for lines and fills, and all clip to the surface.
//
// Coordinates are logical pixels. On a surface of more device pixels per
// logical pixel (a scale factor s, high-DPI screens), the canvas follows the
// device grid of the window it paints in, as Qt's backing store does: the
// canvas's origin lies at a whole logical offset G in that window, logical
// pixel p covers the device pixels from round((G + p) s) to round((G + p + 1) s),
// counted from round(G s). So a control shows the same device pixels wherever
// it lies, and a picture made for it (an off-screen bitmap, Picture()) matches
// the screen pixel for pixel. A 1-pixel line is round(s) device pixels wide
// (at least one), ending where its logical pixel ends (on the first pixel,
// starting where it starts): every line of a kind has the same width wherever
// it lies. At s = 1 a device pixel is a logical one.
class KYMOLINE_EXPORT TCanvas {
public:
    TCanvas() = default;
    explicit TCanvas(QImage &image, QPoint grid = {}) { Bind(image, grid); }
    // A canvas of the painter's device, bounds in the painter's logical
    // coordinates; grid is the origin's logical offset in its window (by
    // default what the painter's transform says).
    TCanvas(QPainter &painter, const QRect &bounds, std::optional<QPoint> grid = std::nullopt);

    // The image's device pixel ratio is the canvas's scale; its pixel (0, 0)
    // is the canvas's origin, at the logical offset grid in its window; it
    // holds extent logical pixels (by default, what its size says).
    void Bind(QImage &image, QPoint grid = {}, std::optional<QSize> extent = std::nullopt);

    TPen Pen;
    TBrush Brush;
    TFont Font;

    QPoint PenPos() const { return penPos_; }
    void MoveTo(int x, int y) { penPos_ = QPoint(x, y); }
    // Line from the pen position to (x, y), without its end pixel; (x, y)
    // becomes the pen position.
    void LineTo(int x, int y);
    // MoveTo the first point, then LineTo each of the others: a trace's
    // segments for the price of one call.
    void Polyline(std::span<const QPoint> points);
    void FillRect(const QRect &rect);
    // Vertical lines in the pen (of width 1): in column X from row Top to row
    // Bottom, both included; what MoveTo (X, Top) and LineTo (X, Bottom + 1)
    // draw, for many columns at a time.
    struct TColumnRun {
        int X, Top, Bottom;
    };
    void ColumnRuns(std::span<const TColumnRun> runs);
    // FillRect, ruled with a 1-pixel line of the pen colour down each of the
    // columns (those outside rect are left out): the pixels LineTo would draw
    // after the fill. The pen position stays. Ruled row by row, the picture
    // is written in one pass instead of once more for every column.
    void FillRuled(const QRect &rect, std::span<const int> columns);
    // Text with its top-left corner at (x, y), on the brush colour.
    void TextOut(int x, int y, const QString &text);
    int TextWidth(const QString &text) const;
    // A picture (a bitmap's, say) with its top-left corner at (x, y).
    void Draw(int x, int y, const QImage &picture);
    // A focus frame along the edge of rect, as window systems draw one: every
    // other pixel inverted, so that it shows on any picture.
    void InvertDottedFrame(const QRect &rect);

    // The surface's own pixels, for a picture composed pixel by pixel: device
    // pixel (x, y) at Origin[y * Stride + x], drawable within Clip. Null
    // unless they can be written directly at one device pixel per logical one.
    struct TPixels {
        std::uint32_t *Origin = nullptr;
        std::int64_t Stride = 0;
        TClipRect Clip;
    };
    TPixels DirectPixels();

    double Scale() const { return scale_; }
    QPoint Grid() const { return grid_; }
    // Device coordinate of logical edge v of a surface at logical offset grid
    // in its window, at a scale: the one mapping every surface (and every
    // picture made for one) follows.
    static std::int64_t DeviceEdge(std::int64_t v, double scale, int grid = 0)
    {
        if (scale == 1)
            return v;
        const auto device = [scale](std::int64_t at) { return static_cast<std::int64_t>(std::floor(at * scale + 0.5)); };
        return device(grid + v) - device(grid);
    }

private:
    void SetScale(double scale);
    // Device coordinate of logical edge v, along x or y.
    std::int64_t EdgeX(std::int64_t v) const { return DeviceEdge(v, scale_, grid_.x()); }
    std::int64_t EdgeY(std::int64_t v) const { return DeviceEdge(v, scale_, grid_.y()); }
    // The first device pixel of a 1-pixel line on logical pixel v.
    std::int64_t LineStartX(std::int64_t v) const { return LineStart(v, extent_.width(), EdgeX(v), EdgeX(v + 1)); }
    std::int64_t LineStartY(std::int64_t v) const { return LineStart(v, extent_.height(), EdgeY(v), EdgeY(v + 1)); }
    // A line on a pixel narrower than a line reaches into the pixel before,
    // but never across an edge of the surface: on its first pixel it reaches
    // into the second, and from past its last one it does not reach back.
    std::int64_t LineStart(std::int64_t v, std::int64_t extent, std::int64_t begin, std::int64_t end) const
    {
        const std::int64_t start = end - lineWidth_;
        if (v == 0 && start < 0)
            return 0;
        return v >= extent ? std::max(start, begin) : start;
    }

    void BindRasterTarget();
    void TouchImage();
    TClipRect Clipped(const QRect &rect) const;  // rect's device pixels within the surface
    TClipRect ClippedRun(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) const;
    // Device pixels from here on.
    void FillRun(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, QRgb rgb)
    {
        if (!bits_) {
            FillRunWithPainter(x, y, w, h, rgb);
            return;
        }
        std::uint32_t *row = bits_ + (y + originY_) * pixelsPerLine_ + (x + originX_);
        if (w == 1) {  // vertical lines and the single pixels of steep ones
            for (; h > 0; --h, row += pixelsPerLine_)
                *row = rgb;
            return;
        }
        FillRows(row, pixelsPerLine_, w, h, rgb);
    }
    void FillClippedRun(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, QRgb rgb);
    static void FillRows(std::uint32_t *row, std::int64_t stride, std::int64_t w, std::int64_t h, std::uint32_t rgb)
    {
        for (; h > 0; --h, row += stride)
            std::fill_n(row, w, rgb);
    }
    void FillRunWithPainter(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, QRgb rgb);
    template <class Fill> void PaintRun(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, Fill &&fill);
    void InvertRun(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h);
    void WideLineTo(int x, int y);
    template <class Paint> void WithPainter(Paint &&paint);

    QImage *image_ = nullptr;      // a bitmap's picture (never together with painter_)
    QPainter *painter_ = nullptr;
    std::uint32_t *bits_ = nullptr;  // pixels written directly, when there are any
    std::int64_t pixelsPerLine_ = 0;
    std::int64_t originX_ = 0, originY_ = 0;  // where device (0, 0) of the canvas lies on its device
    QPoint grid_;                             // the origin's logical offset in its window
    QSize extent_;                            // logical pixels from the origin
    TClipRect clip_;                          // in device pixels
    double scale_ = 1;                        // device pixels per logical pixel
    int lineWidth_ = 1;                       // device pixels of a 1-pixel line
    QPoint penPos_;
};

}  // namespace Kymoline
