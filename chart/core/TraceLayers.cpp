#include "TraceLayers.h"

#include <kymoline/private/LineRaster.h>

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

namespace Kymoline {

void TTraceLayers::Reset(const TSetting &setting, std::vector<QRgb> columns, std::vector<std::uint8_t> gridRows)
{
    Q_ASSERT(setting.Height <= INT16_MAX && int(columns.size()) == setting.Width &&
             int(gridRows.size()) == setting.Height);
    valid_ = true;
    ++generation_;
    setting_ = setting;
    columns_ = std::move(columns);
    gridRows_ = std::move(gridRows);
    looks_.assign(std::size_t(setting.Channels), TLook{});
    colors_.fill(0);
    owners_.assign(std::size_t(setting.Height), 0);
    // Bands of a power of two rows: a row's band is a shift away.
    bandShift_ = 0;
    while ((Bands << bandShift_) < setting.Height)
        ++bandShift_;
    bands_.assign(std::size_t(setting.Width) * Bands, 0);
    runs_.assign(std::size_t(setting.Width) * std::size_t(setting.Channels), TRun{});
}

void TTraceLayers::BeginTrace()
{
    fresh_.assign(std::size_t(setting_.Width), TRun{});
}

inline void TTraceLayers::Extend(std::int64_t column, std::int64_t top, std::int64_t bottom)
{
    TRun &run = fresh_[std::size_t(column)];
    run.Top = std::int16_t(std::min<std::int64_t>(run.Top, top));
    run.Bottom = std::int16_t(std::max<std::int64_t>(run.Bottom, bottom));
}

// The pixels LineRaster draws. A steep line moves a row each step i and a
// column over where the rounded offset round(i m / d) of its minor length m
// and major length d grows: column k begins at step ceil((2k - 1) d / 2m).
// So each column's run comes from one division instead of a pixel at a time.
void TTraceLayers::AddLine(QPoint from, QPoint to)
{
    const std::int64_t x0 = from.x(), y0 = from.y(), x1 = to.x(), y1 = to.y();
    const std::int64_t adx = std::llabs(x1 - x0), ady = std::llabs(y1 - y0);
    if (adx >= ady) {  // a row's run per column at most
        const TClipRect clip{0, 0, setting_.Width - 1, setting_.Height - 1};
        LineRaster::Draw(x0, y0, x1, y1, clip, [this](std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
            for (std::int64_t column = x; column < x + w; ++column)
                Extend(column, y, y + h - 1);
        });
        return;
    }
    const int sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
    std::int64_t first = 0, last = 0;  // the steps on rows of the picture
    if (!LineRaster::StepRange(y0, sy, ady, 0, setting_.Height - 1, first, last))
        return;
    // Columns lie within a widget's width (under 2^24): the products fit.
    const auto begins = [&](std::int64_t k) { return k == 0 ? 0 : adx == 0 ? ady : ((2 * k - 1) * ady + 2 * adx - 1) / (2 * adx); };
    const std::int64_t firstColumn = (ady + 2 * first * adx) / (2 * ady), lastColumn = (ady + 2 * last * adx) / (2 * ady);
    for (std::int64_t k = firstColumn, next = begins(k); k <= lastColumn; ++k) {
        const std::int64_t begin = next;
        next = begins(k + 1);
        const std::int64_t x = x0 + sx * k;
        if (x < 0 || x >= setting_.Width)
            continue;
        const std::int64_t ya = y0 + sy * std::max(first, begin), yb = y0 + sy * std::min(last, next - 1);
        Extend(x, std::min(ya, yb), std::max(ya, yb));
    }
}

void TTraceLayers::Show(int channel, const TLook &look, const TCanvas::TPixels &pixels)
{
    Q_ASSERT(pixels.Origin && pixels.Clip.Left <= 0 && pixels.Clip.Top <= 0 &&
             pixels.Clip.Right >= setting_.Width - 1 && pixels.Clip.Bottom >= setting_.Height - 1);
    TLook &shown = looks_[std::size_t(channel)];
    const bool recolour = look.Color != shown.Color;
    shown = look;
    colors_[std::size_t(channel) + 1] = look.Color;
    if (!look.Drawn)
        BeginTrace();
    // With no later channel drawn, nothing can lie over this one.
    const bool later = std::any_of(looks_.begin() + channel + 1, looks_.end(), [](const TLook &l) { return l.Drawn; });
    for (int x = 0; x < setting_.Width; ++x)
        ShowColumn(channel, x, fresh_[std::size_t(x)], recolour, later, pixels.Origin + x, pixels.Stride);
}

// Sets (or clears) the channel's bit in the bands run reaches.
inline void TTraceLayers::MarkBands(std::uint64_t *bands, TRun run, std::uint64_t set, std::uint64_t clear) const
{
    if (run.Empty())
        return;
    for (int b = (run.Top >> bandShift_); b <= (run.Bottom >> bandShift_); ++b)
        bands[b] = (bands[b] & ~clear) | set;
}

// pixel: the column's pixel in row 0.
void TTraceLayers::ShowColumn(int channel, int x, TRun now, bool recolour, bool later, std::uint32_t *pixel,
                              std::int64_t stride)
{
    const int channels = setting_.Channels;
    TRun *const column = &runs_[std::size_t(x) * std::size_t(channels)];
    const TRun before = std::exchange(column[channel], now);
    if (before == now && !recolour)
        return;
    const QRgb color = colors_[std::size_t(channel) + 1];
    std::uint64_t *const bands = &bands_[std::size_t(x) * Bands];
    const std::uint64_t bit = std::uint64_t{1} << channel;
    if (before.Empty() && !later) {
        for (int y = now.Top; y <= now.Bottom; ++y)
            pixel[y * stride] = color;
        MarkBands(bands, now, bit);
        return;
    }
    // Which other channel shows on top in each row this one leaves or takes
    // (0: none, else the channel + 1): those whose band reaches the rows are
    // laid down in order.
    const int lo = std::min(before.Top, now.Top), hi = std::max(before.Bottom, now.Bottom);
    std::uint64_t near = 0;
    for (int b = (lo >> bandShift_); b <= (hi >> bandShift_); ++b)
        near |= bands[b];
    near &= ~bit;
    std::uint8_t *const top = owners_.data();
    bool alone = true;
    for (; near; near &= near - 1) {
        const int j = std::countr_zero(near);
        const int from = std::max<int>(lo, column[j].Top), to = std::min<int>(hi, column[j].Bottom);
        if (from > to)
            continue;
        if (std::exchange(alone, false))
            std::fill(top + lo, top + hi + 1, std::uint8_t{0});
        std::fill(top + from, top + to + 1, std::uint8_t(j + 1));
    }
    const QRgb columnBackground = columns_[std::size_t(x)];
    if (alone) {  // no other channel in these rows
        for (int y = before.Top; y <= before.Bottom; ++y)
            if (!now.Holds(y))
                pixel[y * stride] = gridRows_[std::size_t(y)] ? setting_.Grid : columnBackground;
        for (int y = now.Top; y <= now.Bottom; ++y)
            if (recolour || !before.Holds(y))
                pixel[y * stride] = color;
    } else {
        for (int y = before.Top; y <= before.Bottom; ++y)
            if (!now.Holds(y))
                pixel[y * stride] =
                    top[y] ? colors_[top[y]] : gridRows_[std::size_t(y)] ? setting_.Grid : columnBackground;
        // Channel + 1 or less: no later channel lies over the row.
        for (int y = now.Top; y <= now.Bottom; ++y)
            if ((recolour || !before.Holds(y)) && top[y] <= channel)
                pixel[y * stride] = color;
    }
    MarkBands(bands, before, 0, bit);
    MarkBands(bands, now, bit);
}


}  // namespace Kymoline
