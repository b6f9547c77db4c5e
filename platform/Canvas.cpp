#include "Canvas.h"

#include "Bitmap.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <utility>

TCanvas::TCanvas(QPainter &painter, const QRect &bounds) : painter_(&painter)
{
    clip_ = {bounds.left(), bounds.top(), bounds.right(), bounds.bottom()};
}

void TCanvas::Bind(QImage &image)
{
    Q_ASSERT(image.isNull() || image.format() == QImage::Format_RGB32);
    image_ = &image;
    painter_ = nullptr;
    bits_ = image.isNull() ? nullptr : reinterpret_cast<std::uint32_t *>(image.bits());
    pixelsPerLine_ = image.bytesPerLine() / 4;
    clip_ = {0, 0, image.width() - 1, image.height() - 1};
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

void TCanvas::FillRun(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, QRgb rgb)
{
    if (painter_) {
        painter_->fillRect(QRect(int(x), int(y), int(w), int(h)), QColor(rgb));
        return;
    }
    std::uint32_t *row = bits_ + y * pixelsPerLine_ + x;
    for (; h > 0; --h, row += pixelsPerLine_)
        std::fill_n(row, w, std::uint32_t(rgb));
}

void TCanvas::LineTo(int x, int y)
{
    if (Pen.Width > 1) {
        WideLineTo(x, y);
        return;
    }
    const QPoint from = std::exchange(penPos_, QPoint(x, y));
    const QRgb rgb = ColorToRgb(Pen.Color);
    LineRaster::Draw(from.x(), from.y(), x, y, clip_,
                     [&](std::int64_t rx, std::int64_t ry, std::int64_t w, std::int64_t h) { FillRun(rx, ry, w, h, rgb); });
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

void TCanvas::FillRect(const QRect &rect)
{
    const std::int64_t left = std::max<std::int64_t>(rect.left(), clip_.Left);
    const std::int64_t top = std::max<std::int64_t>(rect.top(), clip_.Top);
    const std::int64_t right = std::min<std::int64_t>(rect.right(), clip_.Right);
    const std::int64_t bottom = std::min<std::int64_t>(rect.bottom(), clip_.Bottom);
    if (left <= right && top <= bottom)
        FillRun(left, top, right - left + 1, bottom - top + 1, ColorToRgb(Brush.Color));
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

void TCanvas::Draw(int x, int y, const TBitmap &bitmap)
{
    if (bitmap.Image().isNull())
        return;
    WithPainter([&](QPainter &painter) { painter.drawImage(QPoint(x, y), bitmap.Image()); });
}
