#include "Canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <utility>

TCanvas::TCanvas(QPainter &painter, const QRect &bounds) : painter_(&painter)
{
    clip_ = {bounds.left(), bounds.top(), bounds.right(), bounds.bottom()};
    BindRasterTarget(bounds);
}

// Qt's raster engine paints straight into an image (on screen, the window's
// backing store). Lines and fills then write its pixels as a bitmap's canvas
// does, instead of one painter fill per run. Anything out of the ordinary (a
// transform beyond a whole-pixel shift, high-DPI scaling, a clip of several
// rectangles, another pixel format, a shared image) keeps the painter.
void TCanvas::BindRasterTarget(const QRect &bounds)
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
        image->devicePixelRatio() != 1.0 || !image->isDetached())
        return;
    const QTransform transform = painter_->deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != int(transform.dx()) ||
        transform.dy() != int(transform.dy()))
        return;
    const QPoint origin(int(transform.dx()), int(transform.dy()));
    QRect allowed = image->rect();
    const QRegion systemClip = engine->systemClip();
    if (!systemClip.isEmpty()) {
        if (systemClip.rectCount() != 1)
            return;
        allowed &= systemClip.boundingRect();
    }
    allowed = allowed.translated(-origin) & bounds;
    clip_ = allowed.isEmpty() ? TClipRect{}
                              : TClipRect{allowed.left(), allowed.top(), allowed.right(), allowed.bottom()};
    bits_ = reinterpret_cast<std::uint32_t *>(image->bits());
    pixelsPerLine_ = image->bytesPerLine() / 4;
    originX_ = origin.x();
    originY_ = origin.y();
}

void TCanvas::Bind(QImage &image)
{
    Q_ASSERT(image.isNull() || image.format() == QImage::Format_RGB32);
    image_ = &image;
    painter_ = nullptr;
    bits_ = nullptr;  // the old picture's pixels may be gone
    pixelsPerLine_ = image.bytesPerLine() / 4;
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

// Backgrounds are the bulk of every picture: on processors that have them,
// 32-byte stores fill twice as much per instruction.
__attribute__((target_clones("avx2", "default"))) static void
FillRowsVectorised(std::uint32_t *row, std::int64_t stride, std::int64_t w, std::int64_t h, std::uint32_t rgb)
{
    for (; h > 0; --h, row += stride)
        std::fill_n(row, w, rgb);
}

void TCanvas::FillRows(std::uint32_t *row, std::int64_t stride, std::int64_t w, std::int64_t h, std::uint32_t rgb)
{
    FillRowsVectorised(row, stride, w, h, rgb);
}

void TCanvas::FillRunWithPainter(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, QRgb rgb)
{
    if (painter_)
        painter_->fillRect(QRect(int(x), int(y), int(w), int(h)), QColor(rgb));
}

void TCanvas::LineTo(int x, int y)
{
    if (Pen.Width > 1) {
        WideLineTo(x, y);
        return;
    }
    TouchImage();
    const QPoint from = std::exchange(penPos_, QPoint(x, y));
    const QRgb rgb = ColorToRgb(Pen.Color);
    if (!bits_) {
        LineRaster::Draw(from.x(), from.y(), x, y, clip_, [&](std::int64_t rx, std::int64_t ry, std::int64_t w,
                                                              std::int64_t h) { FillRunWithPainter(rx, ry, w, h, rgb); });
        return;
    }
    LineRaster::DrawPixels(
        from.x(), from.y(), x, y, clip_, bits_ + originY_ * pixelsPerLine_ + originX_, pixelsPerLine_, rgb,
        [this, rgb](std::int64_t rx, std::int64_t ry, std::int64_t w, std::int64_t h) { FillRun(rx, ry, w, h, rgb); });
}

void TCanvas::WideLineTo(int x, int y)
{
    const QPoint from = std::exchange(penPos_, QPoint(x, y));
    const QColor color(ColorToRgb(Pen.Color));
    const int width = Pen.Width;
    WithPainter([&](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(from, QPoint(x, y));
    });
}

TClipRect TCanvas::Clipped(const QRect &rect) const
{
    return {std::max<std::int64_t>(rect.left(), clip_.Left), std::max<std::int64_t>(rect.top(), clip_.Top),
            std::min<std::int64_t>(rect.right(), clip_.Right), std::min<std::int64_t>(rect.bottom(), clip_.Bottom)};
}

void TCanvas::FillRect(const QRect &rect)
{
    const auto [left, top, right, bottom] = Clipped(rect);
    if (left > right || top > bottom)
        return;
    TouchImage();
    const QRgb rgb = ColorToRgb(Brush.Color);
    const bool wholeImage =
        image_ && left == 0 && top == 0 && right == image_->width() - 1 && bottom == image_->height() - 1;
    if (!wholeImage) {
        FillRun(left, top, right - left + 1, bottom - top + 1, rgb);
        return;
    }
    image_->fill(rgb);  // Qt's own fill is the fastest way to clear a whole picture
    bits_ = reinterpret_cast<std::uint32_t *>(image_->bits());
}

void TCanvas::FillRuled(const QRect &rect, std::span<const int> columns)
{
    const auto [left, top, right, bottom] = Clipped(rect);
    if (left > right || top > bottom)
        return;
    TouchImage();
    const QRgb background = ColorToRgb(Brush.Color);
    const QRgb rule = ColorToRgb(Pen.Color);
    const std::int64_t w = right - left + 1, h = bottom - top + 1;
    if (!bits_) {
        FillRunWithPainter(left, top, w, h, background);
        for (const int x : columns)
            if (x >= left && x <= right)
                FillRunWithPainter(x, top, 1, h, rule);
        return;
    }
    // The first row is filled and ruled; every other row is a copy of it.
    std::uint32_t *const first = bits_ + (top + originY_) * pixelsPerLine_ + (left + originX_);
    FillRows(first, pixelsPerLine_, w, 1, background);
    for (const int x : columns)
        if (x >= left && x <= right)
            first[x - left] = rule;
    std::uint32_t *row = first;
    for (std::int64_t y = 1; y < h; ++y)
        std::memcpy(row += pixelsPerLine_, first, std::size_t(w) * sizeof *first);
}

void TCanvas::TextOut(int x, int y, const QString &text)
{
    const QFontMetrics metrics(Font.Font);
    FillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()));
    const QColor color(ColorToRgb(Font.Color));
    WithPainter([&](QPainter &painter) {
        painter.setFont(Font.Font);
        painter.setPen(color);
        painter.drawText(QPoint(x, y + metrics.ascent()), text);
    });
}

int TCanvas::TextWidth(const QString &text) const
{
    return QFontMetrics(Font.Font).horizontalAdvance(text);
}

void TCanvas::Draw(int x, int y, const QImage &picture)
{
    if (picture.isNull())
        return;
    WithPainter([&](QPainter &painter) { painter.drawImage(QPoint(x, y), picture); });
}
