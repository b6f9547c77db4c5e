#pragma once

#include "Colors.h"
#include "LineRaster.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

class QImage;
class QPainter;
class TBitmap;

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
// (a bitmap's canvas; 1-pixel lines and fills are written straight into its
// pixels) or a painter on a widget (a control's own canvas). Both draw the same
// pixels for lines and fills, and both clip to the surface.
class TCanvas {
public:
    TCanvas() = default;
    explicit TCanvas(QImage &image) { Bind(image); }
    TCanvas(QPainter &painter, const QRect &bounds);

    void Bind(QImage &image);

    TPen Pen;
    TBrush Brush;
    TFont Font;

    QPoint PenPos() const { return penPos_; }
    void MoveTo(int x, int y) { penPos_ = QPoint(x, y); }
    // Line from the pen position to (x, y), without its end pixel; (x, y)
    // becomes the pen position.
    void LineTo(int x, int y);
    void FillRect(const QRect &rect);
    // Text with its top-left corner at (x, y), on the brush colour.
    void TextOut(int x, int y, const QString &text);
    int TextWidth(const QString &text) const;
    void Draw(int x, int y, const TBitmap &bitmap);

private:
    void FillRun(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, QRgb rgb);
    void WideLineTo(int x, int y);
    template <class Paint> void WithPainter(Paint &&paint);

    QImage *image_ = nullptr;
    QPainter *painter_ = nullptr;
    std::uint32_t *bits_ = nullptr;
    std::int64_t pixelsPerLine_ = 0;
    TClipRect clip_;
    QPoint penPos_;
};
