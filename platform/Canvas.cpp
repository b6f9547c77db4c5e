/*
 * Draws lines, fills, text and pictures on an image or through a painter. Logical coordinates are
 * first mapped to device pixels counted from the canvas's origin and cut to clip_, which uses the
 * same count. The result is then written through bits_ where that is set, or handed to the painter
 * where it is not; originX_ and originY_ are added only on that last step. Wide lines and text
 * stay in logical coordinates and go to a QPainter. The unclipped fills rely on their callers
 * having cut the run already.
 */
#include "Canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace Kymoline {

TCanvas::TCanvas(QPainter &painter, const QRect &bounds, std::optional<QPoint> grid) : painter_(&painter)
{
    // The scale has to come first: the grid is divided by it, and EdgeX and EdgeY need both.
    SetScale(painter.device() ? painter.device()->devicePixelRatio() : 1.0);
    // The painter's origin lies at device (dx, dy); Qt's backing store puts a
    // widget's first device pixel where that rounds to.
    const QTransform transform = painter.deviceTransform();
    originX_ = static_cast<std::int64_t>(std::floor(transform.dx() + 0.5));
    originY_ = static_cast<std::int64_t>(std::floor(transform.dy() + 0.5));
    // A shift of 15 device pixels at scale 1.5 gives a grid of 10 logical pixels.
    grid_ = grid ? *grid : QPoint(qRound(transform.dx() / scale_), qRound(transform.dy() / scale_));
    extent_ = QSize(bounds.right() + 1, bounds.bottom() + 1);
    // The last device pixel is one before the edge of the next logical pixel. At scale 1.5 and
    // grid 0, logical columns 0 to 2 end at device column 4, since edge 3 maps to 5.
    clip_ = {EdgeX(bounds.left()), EdgeY(bounds.top()), EdgeX(bounds.right() + std::int64_t{1}) - 1,
             EdgeY(bounds.bottom() + std::int64_t{1}) - 1};
    BindRasterTarget();
}

// A scale of zero or less counts as 1. The line width is rounded but at least 1: scale 1.25 gives
// 1, scale 1.5 gives 2.
void TCanvas::SetScale(double scale)
{
    scale_ = scale > 0 ? scale : 1;
    lineWidth_ = std::max(1, static_cast<int>(std::lround(scale_)));
}

// Qt's raster engine paints straight into an image (on screen, the window's
// backing store). Lines and fills then write its pixels as a bitmap's canvas
// does, instead of one painter fill per run. Anything out of the ordinary (a
// transform beyond the scale and a shift, a clip of several rectangles,
// another pixel format, a shared image) keeps the painter.
void TCanvas::BindRasterTarget()
{
    QPaintEngine *engine = painter_->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter_->hasClipping())
        return;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != scale_ || !image->isDetached())
        return;
    const QTransform transform = painter_->deviceTransform();
    if (transform.type() > QTransform::TxScale || transform.m11() != scale_ || transform.m22() != scale_)
        return;
    const QPoint origin{int(originX_), int(originY_)};
    QRect allowed = image->rect();
    const QRegion systemClip = engine->systemClip();
    if (!systemClip.isEmpty()) {
        if (systemClip.rectCount() != 1)
            return;
        allowed &= systemClip.boundingRect();
    }
    const QRect deviceBounds(QPoint(int(clip_.Left), int(clip_.Top)), QPoint(int(clip_.Right), int(clip_.Bottom)));
    // The image's rectangle and the system clip count from the image's corner, clip_ from the
    // canvas's origin. With the origin at column 10, an image 100 columns wide allows columns -10
    // to 89, which the bounds then narrow.
    allowed = allowed.translated(-origin) & deviceBounds;
    clip_ = allowed.isEmpty() ? TClipRect{}
                              : TClipRect{allowed.left(), allowed.top(), allowed.right(), allowed.bottom()};
    // Set only once every test has passed, as a non-null bits_ is what switches on direct writing.
    // The early returns leave it null and clip_ as the constructor made it.
    bits_ = reinterpret_cast<std::uint32_t *>(image->bits());
    pixelsPerLine_ = image->bytesPerLine() / 4;
}

// Only a pointer to the image is kept, so the image has to outlive its use here. Pen, brush, font
// and pen position carry over to the new picture.
void TCanvas::Bind(QImage &image, QPoint grid, std::optional<QSize> extent)
{
    Q_ASSERT(image.isNull() || image.format() == QImage::Format_RGB32);
    image_ = &image;
    painter_ = nullptr;
    bits_ = nullptr;  // the old picture's pixels may be gone
    originX_ = originY_ = 0;
    grid_ = grid;
    SetScale(image.isNull() ? 1.0 : image.devicePixelRatio());
    // An image 300 pixels wide at scale 1.5 counts as 200 logical pixels. Rounding can miss the
    // size the caller asked for, which is why it may pass the extent itself.
    extent_ = extent ? *extent : (QSizeF(image.size()) / scale_).toSize();
    pixelsPerLine_ = image.bytesPerLine() / 4;
    // For a null image this ends at -1 and is therefore empty, so fills stop at the clip before
    // they touch any pixels.
    clip_ = {0, 0, image.width() - 1, image.height() - 1};
    TouchImage();
}

// The image may have been shared (a copy of a bitmap's picture handed out)
// since the last drawing: its own pixels are fetched again, so drawing never
// changes a copy.
void TCanvas::TouchImage()
{
    if (image_ && (!bits_ || !image_->isDetached()))
        bits_ = image_->isNull() ? nullptr : reinterpret_cast<std::uint32_t *>(image_->bits());
}

// Hands paint a painter in logical coordinates, and does nothing on a canvas without a surface.
// The painter is tested first because bits_ can be set for one too, and image_ is null then.
template <class Paint> void TCanvas::WithPainter(Paint &&paint)
{
    if (painter_) {
        painter_->save();
        paint(*painter_);
        painter_->restore();
    } else if (bits_) {
        QPainter painter(image_);
        paint(painter);
    }
}

// A run of device pixels through the painter: for the run, the painter maps
// the canvas's device pixels to its device's whole pixels from the origin.
template <class Fill> void TCanvas::PaintRun(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, Fill &&fill)
{
    if (!painter_)
        return;
    const QRectF run{double(x), double(y), double(w), double(h)};
    const QTransform world = painter_->worldTransform();
    const QTransform device = QTransform::fromTranslate(double(originX_), double(originY_));
    // With the transform already a plain shift to the origin, the run needs no save and restore.
    if (painter_->deviceTransform() == device) {
        fill(*painter_, run);
        return;
    }
    bool invertible = false;
    // The device transform is the world transform followed by the device's own part, so undoing
    // the world leaves that part. Setting the world to the shift times the inverse of that part
    // makes the whole a plain shift again: a device scale of 1.5 is cancelled by 1/1.5, and one
    // unit is one device pixel.
    const QTransform toDevice = world.inverted(&invertible) * painter_->deviceTransform();  // the device's own part
    const QTransform fromDevice = toDevice.inverted(&invertible);
    if (!invertible)
        return;
    painter_->save();
    painter_->setWorldTransform(device * fromDevice);
    fill(*painter_, run);
    painter_->restore();
}

void TCanvas::FillRunWithPainter(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, QRgb rgb)
{
    PaintRun(x, y, w, h, [rgb](QPainter &painter, const QRectF &run) { painter.fillRect(run, QColor(rgb)); });
}

// A run that misses the clip comes back with its right before its left or its bottom above its
// top, so callers test for that before filling. A run of 5 from column -3 against a clip starting
// at 0 becomes columns 0 to 1.
TClipRect TCanvas::ClippedRun(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) const
{
    return {std::max(x, clip_.Left), std::max(y, clip_.Top), std::min(x + w - 1, clip_.Right),
            std::min(y + h - 1, clip_.Bottom)};
}

void TCanvas::FillClippedRun(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, QRgb rgb)
{
    const TClipRect run = ClippedRun(x, y, w, h);
    if (!run.Empty())
        FillRun(run.Left, run.Top, run.Right - run.Left + 1, run.Bottom - run.Top + 1, rgb);
}

void TCanvas::LineTo(int x, int y)
{
    // This has to precede the exchange below: WideLineTo takes the start from penPos_ itself, and
    // would find the end point there.
    if (Pen.Width > 1) {
        WideLineTo(x, y);
        return;
    }
    TouchImage();
    const QPoint from = std::exchange(penPos_, QPoint(x, y));
    const QRgb rgb = ColorToRgb(Pen.Color);
    const std::int64_t x0 = LineStartX(from.x()), y0 = LineStartY(from.y()), x1 = LineStartX(x), y1 = LineStartY(y);
    if (lineWidth_ > 1) {
        // Each pixel of the centre line grows to the line's width across its
        // major axis, so that every part of the line is as wide.
        const std::int64_t across = lineWidth_ - 1;
        // At a line width of 2, a flat run of 5 by 1 becomes 5 by 2 and a steep one of 1 by 5
        // becomes 2 by 5. An exact diagonal counts as flat. The growth can pass the clip, so the
        // grown run is cut again.
        const bool xMajor = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
        LineRaster::Draw(x0, y0, x1, y1, clip_, [&](std::int64_t rx, std::int64_t ry, std::int64_t w, std::int64_t h) {
            FillClippedRun(rx, ry, xMajor ? w : w + across, xMajor ? h + across : h, rgb);
        });
        return;
    }
    if (!bits_) {
        LineRaster::Draw(x0, y0, x1, y1, clip_, [&](std::int64_t rx, std::int64_t ry, std::int64_t w, std::int64_t h) {
            FillRunWithPainter(rx, ry, w, h, rgb);
        });
        return;
    }
    // The pointer passed is that of canvas pixel (0, 0), so the coordinates and clip_ need no
    // shift of their own.
    LineRaster::DrawPixels(
        x0, y0, x1, y1, clip_, bits_ + originY_ * pixelsPerLine_ + originX_, pixelsPerLine_, rgb,
        [this, rgb](std::int64_t rx, std::int64_t ry, std::int64_t w, std::int64_t h) { FillRun(rx, ry, w, h, rgb); });
}

void TCanvas::Polyline(std::span<const QPoint> points)
{
    // With no points the pen stays where it was; with a single one it only moves there.
    if (points.empty())
        return;
    penPos_ = points.front();
    TouchImage();
    if (!bits_ || Pen.Width > 1 || lineWidth_ > 1 || scale_ != 1) {
        for (const QPoint &point : points.subspan(1))
            LineTo(point.x(), point.y());
        return;
    }
    // One device pixel per logical one: straight into the pixels.
    const QRgb rgb = ColorToRgb(Pen.Color);
    std::uint32_t *const origin = bits_ + originY_ * pixelsPerLine_ + originX_;
    const auto run = [this, rgb](std::int64_t rx, std::int64_t ry, std::int64_t w, std::int64_t h) {
        FillRun(rx, ry, w, h, rgb);
    };
    // At scale 1 with 1-pixel lines, LineStartX and LineStartY return their argument, so the
    // points go in unmapped. Each segment starts on the pixel the one before left out.
    for (std::size_t k = 1; k < points.size(); ++k)
        LineRaster::DrawPixels(points[k - 1].x(), points[k - 1].y(), points[k].x(), points[k].y(), clip_, origin,
                               pixelsPerLine_, rgb, run);
    penPos_ = points.back();
}

void TCanvas::WideLineTo(int x, int y)
{
    const QPoint from = std::exchange(penPos_, QPoint(x, y));
    const QColor color(ColorToRgb(Pen.Color));
    const int width = Pen.Width;
    // The painter applies the scale to the pen's width as well as to the points. The round caps
    // reach past both ends, so unlike a 1-pixel line this one covers its end point.
    WithPainter([&](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(from, QPoint(x, y));
    });
}

// Both edges are mapped instead of scaling the width, so neighbouring rectangles neither overlap
// nor leave a gap. At scale 1.5 and grid 0, column 0 takes device pixels 0 and 1, column 1 takes
// pixel 2.
TClipRect TCanvas::Clipped(const QRect &rect) const
{
    const std::int64_t left = EdgeX(rect.left()), top = EdgeY(rect.top());
    return ClippedRun(left, top, EdgeX(rect.right() + std::int64_t{1}) - left,
                      EdgeY(rect.bottom() + std::int64_t{1}) - top);
}

void TCanvas::ColumnRuns(std::span<const TColumnRun> runs)
{
    TouchImage();
    if (!bits_ || scale_ != 1 || Pen.Width > 1 || lineWidth_ > 1) {
        for (const TColumnRun &run : runs) {
            MoveTo(run.X, run.Top);
            // LineTo leaves out its end pixel, so it aims one row further; INT_MAX is kept as it
            // is because adding 1 would overflow.
            LineTo(run.X, run.Bottom == INT_MAX ? run.Bottom : run.Bottom + 1);
        }
        return;
    }
    // One device pixel per logical one: straight into the pixels.
    const QRgb rgb = ColorToRgb(Pen.Color);
    for (const TColumnRun &run : runs) {
        const std::int64_t top = std::max<std::int64_t>(run.Top, clip_.Top);
        const std::int64_t bottom = std::min<std::int64_t>(run.Bottom, clip_.Bottom);
        if (run.X < clip_.Left || run.X > clip_.Right || top > bottom)
            continue;
        FillRun(run.X, top, 1, bottom - top + 1, rgb);
    }
    // The pen ends where the LineTo path would leave it, even when the last run was clipped away:
    // a Bottom of 9 puts it on row 10.
    if (!runs.empty())
        penPos_ = QPoint(runs.back().X, runs.back().Bottom == INT_MAX ? INT_MAX : runs.back().Bottom + 1);
}

TCanvas::TPixels TCanvas::DirectPixels()
{
    TouchImage();
    if (!bits_ || scale_ != 1)
        return {};
    // Origin need not lie inside the clip, so callers index only within Clip. The pointer is good
    // only while the surface keeps these pixels, so it is fetched anew rather than stored.
    return {bits_ + originY_ * pixelsPerLine_ + originX_, pixelsPerLine_, clip_};
}

void TCanvas::FillRect(const QRect &rect)
{
    const auto [left, top, right, bottom] = Clipped(rect);
    if (left > right || top > bottom)
        return;
    TouchImage();
    const QRgb rgb = ColorToRgb(Brush.Color);
    // A painter's canvas never takes this way, as the rest of its device may belong to others;
    // image_ is null there.
    const bool wholeImage =
        image_ && left == 0 && top == 0 && right == image_->width() - 1 && bottom == image_->height() - 1;
    if (!wholeImage) {
        FillRun(left, top, right - left + 1, bottom - top + 1, rgb);
        return;
    }
    image_->fill(rgb);  // Qt's own fill is the fastest way to clear a whole picture
    // The fill goes through the QImage and not through bits_, so the pointer is fetched again for
    // the drawing that follows.
    bits_ = reinterpret_cast<std::uint32_t *>(image_->bits());
}

void TCanvas::FillRuled(const QRect &rect, std::span<const int> columns)
{
    const TClipRect area = Clipped(rect);
    if (area.Empty())
        return;
    TouchImage();
    const QRgb background = ColorToRgb(Brush.Color);
    const QRgb rule = ColorToRgb(Pen.Color);
    const std::int64_t left = area.Left, top = area.Top;
    const std::int64_t w = area.Right - left + 1, h = area.Bottom - top + 1;
    // Each rule's device columns, within the rectangle.
    const auto ruled = [&](int column, auto &&draw) {
        // A rule partly outside keeps its inner part: 2 pixels wide and starting one before the
        // area, it is drawn 1 pixel wide.
        const std::int64_t from = std::max(LineStartX(column), area.Left);
        const std::int64_t to = std::min(LineStartX(column) + lineWidth_ - 1, area.Right);
        if (from <= to)
            draw(from, to - from + 1);
    };
    if (!bits_) {
        FillRunWithPainter(left, top, w, h, background);
        for (const int x : columns)
            ruled(x, [&](std::int64_t from, std::int64_t width) { FillRunWithPainter(from, top, width, h, rule); });
        return;
    }
    // The first row is filled and ruled; every other row is a copy of it.
    std::uint32_t *const first = bits_ + (top + originY_) * pixelsPerLine_ + (left + originX_);
    FillRows(first, pixelsPerLine_, w, 1, background);
    for (const int x : columns)
        ruled(x, [&](std::int64_t from, std::int64_t width) { std::fill_n(first + (from - left), width, rule); });
    std::uint32_t *row = first;
    // The row pointer steps before each copy, so the first copy lands on the second row. Only w
    // pixels are copied, not the whole stride, which leaves the pixels beside the area alone.
    for (std::int64_t y = 1; y < h; ++y)
        std::memcpy(row += pixelsPerLine_, first, std::size_t(w) * sizeof *first);
}

void TCanvas::TextOut(int x, int y, const QString &text)
{
    const QFontMetrics metrics(Font.Font);
    // The background goes down before the text, and is as wide as the text's advance and as high
    // as the font.
    FillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()));
    const QColor color(ColorToRgb(Font.Color));
    WithPainter([&](QPainter &painter) {
        painter.setFont(Font.Font);
        painter.setPen(color);
        // drawText takes the baseline, not the top: with y 10 and an ascent of 12 the text sits on
        // row 22.
        painter.drawText(QPoint(x, y + metrics.ascent()), text);
    });
}

int TCanvas::TextWidth(const QString &text) const
{
    return QFontMetrics(Font.Font).horizontalAdvance(text);
}

void TCanvas::InvertDottedFrame(const QRect &rect)
{
    if (rect.isEmpty())
        return;
    TouchImage();
    // Every other logical pixel along the four sides, each a line's width square.
    const auto dot = [&](int x, int y) {
        // Counting from the rectangle's corner keeps the pattern in step on all four sides. For a
        // corner at (10, 10), pixels (10, 10) and (12, 10) are inverted and (11, 10) is not.
        if ((x - rect.left() + y - rect.top()) % 2 == 0)
            InvertRun(LineStartX(x), LineStartY(y), lineWidth_, lineWidth_);
    };
    for (int x = rect.left(); x <= rect.right(); ++x) {
        dot(x, rect.top());
        // In a frame one row high both sides are the same row, and a second inversion would undo
        // the first.
        if (rect.bottom() > rect.top())
            dot(x, rect.bottom());
    }
    // The corners were done with the rows above, so the sides start and stop one pixel short of
    // them.
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        dot(rect.left(), y);
        if (rect.right() > rect.left())
            dot(rect.right(), y);
    }
}

void TCanvas::InvertRun(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    const TClipRect run = ClippedRun(x, y, w, h);
    if (run.Empty())
        return;
    if (!bits_) {
        PaintRun(run.Left, run.Top, run.Right - run.Left + 1, run.Bottom - run.Top + 1,
                 [](QPainter &painter, const QRectF &area) {
                     painter.save();
                     painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
                     painter.fillRect(area, Qt::white);
                     painter.restore();
                 });
        return;
    }
    for (std::int64_t row = run.Top; row <= run.Bottom; ++row) {
        std::uint32_t *pixel = bits_ + (row + originY_) * pixelsPerLine_ + (run.Left + originX_);
        // The mask spares the top byte: 0xFF102030 becomes 0xFFEFDFCF, and inverting again brings
        // the old value back.
        for (std::int64_t n = run.Right - run.Left + 1; n > 0; --n, ++pixel)
            *pixel ^= 0x00FFFFFFu;
    }
}

void TCanvas::Draw(int x, int y, const QImage &picture)
{
    if (picture.isNull())
        return;
    TouchImage();
    // Only with the same scale and 32-bit pixels can whole rows be copied as they are.
    const bool samePixels = picture.devicePixelRatio() == scale_ && (picture.format() == QImage::Format_RGB32 ||
                                                                      picture.format() == QImage::Format_ARGB32);
    if (!bits_ || !samePixels) {
        WithPainter([&](QPainter &painter) { painter.drawImage(QPoint(x, y), picture); });
        return;
    }
    // Pixel for pixel: a painter would resample a picture at a fractional
    // scale, and could move its edges by a pixel.
    const std::int64_t atX = EdgeX(x), atY = EdgeY(y);
    const std::int64_t left = std::max(atX, clip_.Left), top = std::max(atY, clip_.Top);
    const std::int64_t right = std::min(atX + picture.width() - 1, clip_.Right);
    const std::int64_t bottom = std::min(atY + picture.height() - 1, clip_.Bottom);
    for (std::int64_t row = top; row <= bottom; ++row) {
        // Rows cut off at the top are skipped in the picture too: placed at row -3 at scale 1 with
        // the clip starting at 0, it starts with its own row 3.
        const auto *from = reinterpret_cast<const std::uint32_t *>(picture.constScanLine(int(row - atY)));
        // A picture wholly beside the clip gives a negative width, say 79 - 100 + 1 = -20, which
        // would turn into a huge size when cast; it is held at 0.
        std::memcpy(bits_ + (row + originY_) * pixelsPerLine_ + (left + originX_), from + (left - atX),
                    std::size_t(std::max<std::int64_t>(right - left + 1, 0)) * sizeof *from);
    }
}

}  // namespace Kymoline
