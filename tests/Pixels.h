#pragma once

// Where a colour lies in a picture: the pixel reads of the picture tests.
#include <kymoline/Colors.h>

#include <QImage>
#include <QList>
#include <QString>

using namespace Kymoline;

inline bool IsColor(const QImage &image, int x, int y, TColor color)
{
    return image.pixel(x, y) == ColorToRgb(color);
}

// Rows (columns) of a column (row) that have the given colour.
inline QList<int> RowsOf(const QImage &image, int x, TColor color)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (IsColor(image, x, y, color))
            rows << y;
    return rows;
}

inline QList<int> ColumnsOf(const QImage &image, int y, TColor color)
{
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x)
        if (IsColor(image, x, y, color))
            columns << x;
    return columns;
}

inline bool AnyPixelOf(const QImage &image, TColor color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsColor(image, x, y, color))
                return true;
    return false;
}

// Where two pictures first differ, for a failure message ("" when they are the same).
inline QString FirstDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("(%1, %2) is %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(b.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    return {};
}
