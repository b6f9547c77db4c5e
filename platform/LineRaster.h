#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace Kymoline {

// Exact 1-pixel line rasterisation for the canvas. The line runs from (x0, y0)
// towards (x1, y1) and leaves out its end pixel, so a polyline never paints a
// vertex twice. Draw hands the pixels to `run(x, y, w, h)` as horizontal runs
// (x-major lines) or single pixels / vertical runs (y-major lines), already
// clipped to the inclusive rectangle [left, right] x [top, bottom]; for a
// surface whose pixels can be written directly, DrawPixels writes the same
// pixels itself.
//
// The loop only visits the part of the line that lies inside the clip range
// of its major axis, so end points far outside the surface cost nothing extra
// and never overflow (the minor offset is computed in 128-bit once, then
// stepped incrementally).
struct TClipRect {
    std::int64_t Left = 0, Top = 0, Right = -1, Bottom = -1;  // inclusive; empty by default
    bool Empty() const { return Right < Left || Bottom < Top; }
};

namespace LineRaster {

// Minor-axis offset of step i on a line of major length d and minor length m:
// round(i * m / d), halves rounded up.
struct TMinorStepper {
    std::int64_t Offset = 0;     // whole part
    std::int64_t Remainder = 0;  // in units of 1 / (2d)
    std::int64_t TwiceMinor = 0, TwiceMajor = 0;

    TMinorStepper(std::int64_t major, std::int64_t minor, std::int64_t start)
        : TwiceMinor(2 * minor), TwiceMajor(2 * major)
    {
        if (start == 0) {  // an unclipped line: no division at all
            Remainder = major;
            return;
        }
        constexpr std::int64_t small = std::int64_t{1} << 30;  // then 64 bits hold the numerator
        if (start < small && minor < small && major < small) {
            const std::int64_t numerator = 2 * start * minor + major;
            Offset = numerator / TwiceMajor;
            Remainder = numerator % TwiceMajor;
            return;
        }
        const __int128 numerator = static_cast<__int128>(2) * start * minor + major;
        Offset = static_cast<std::int64_t>(numerator / TwiceMajor);
        Remainder = static_cast<std::int64_t>(numerator % TwiceMajor);
    }
    // Returns whether the offset moved.
    bool Step()
    {
        Remainder += TwiceMinor;
        if (Remainder < TwiceMajor)
            return false;
        Remainder -= TwiceMajor;
        ++Offset;
        return true;
    }
};

// First and last step i in [0, length) whose coordinate start + sign * i lies in [lo, hi].
inline bool StepRange(std::int64_t start, int sign, std::int64_t length, std::int64_t lo, std::int64_t hi,
                      std::int64_t &first, std::int64_t &last)
{
    if (sign >= 0) {
        first = std::max<std::int64_t>(0, lo - start);
        last = std::min<std::int64_t>(length - 1, hi - start);
    } else {
        first = std::max<std::int64_t>(0, start - hi);
        last = std::min<std::int64_t>(length - 1, start - lo);
    }
    return first <= last;
}

template <class Run>
void Draw(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, const TClipRect &clip, Run &&run)
{
    if (clip.Empty())
        return;
    const std::int64_t dx = x1 - x0, dy = y1 - y0;
    const std::int64_t adx = std::llabs(dx), ady = std::llabs(dy);
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    std::int64_t first = 0, last = 0;

    if (adx >= ady) {
        if (adx == 0 || !StepRange(x0, sx, adx, clip.Left, clip.Right, first, last))
            return;
        if (ady == 0) {  // horizontal: one run
            if (y0 < clip.Top || y0 > clip.Bottom)
                return;
            const std::int64_t xa = x0 + sx * first, xb = x0 + sx * last;
            run(std::min(xa, xb), y0, std::llabs(xb - xa) + 1, 1);
            return;
        }
        TMinorStepper minor(adx, ady, first);
        std::int64_t runStart = 0, runLength = 0, runY = 0;
        for (std::int64_t i = first; i <= last; ++i, minor.Step()) {
            const std::int64_t x = x0 + sx * i, y = y0 + sy * minor.Offset;
            const bool inside = y >= clip.Top && y <= clip.Bottom;
            if (runLength > 0 && (!inside || y != runY)) {
                run(sx > 0 ? runStart : runStart - runLength + 1, runY, runLength, 1);
                runLength = 0;
            }
            if (!inside)
                continue;
            if (runLength == 0) {
                runStart = x;
                runY = y;
            }
            ++runLength;
        }
        if (runLength > 0)
            run(sx > 0 ? runStart : runStart - runLength + 1, runY, runLength, 1);
    } else {
        if (!StepRange(y0, sy, ady, clip.Top, clip.Bottom, first, last))
            return;
        if (adx == 0) {  // vertical: one run
            if (x0 < clip.Left || x0 > clip.Right)
                return;
            const std::int64_t ya = y0 + sy * first, yb = y0 + sy * last;
            run(x0, std::min(ya, yb), 1, std::llabs(yb - ya) + 1);
            return;
        }
        TMinorStepper minor(ady, adx, first);
        for (std::int64_t i = first; i <= last; ++i, minor.Step()) {
            const std::int64_t x = x0 + sx * minor.Offset;
            if (x >= clip.Left && x <= clip.Right)
                run(x, y0 + sy * i, 1, 1);
        }
    }
}

// The pixels of Draw written straight into 32-bit pixels, where pixel (x, y)
// is origin[y * stride + x]. Axis-parallel lines still go to run as one run.
// A sloped line that stays inside the clip on its minor axis (the usual case)
// moves a pointer one pixel per step, and one row or column more when the
// minor offset moves. (Stepper: another way to step, for measuring.)
template <class Stepper = TMinorStepper, class Run>
void DrawPixels(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, const TClipRect &clip,
                std::uint32_t *origin, std::int64_t stride, std::uint32_t value, Run &&run)
{
    if (x0 == x1 || y0 == y1) {
        Draw(x0, y0, x1, y1, clip, run);
        return;
    }
    if (clip.Empty())
        return;
    const std::int64_t adx = std::llabs(x1 - x0), ady = std::llabs(y1 - y0);
    const int sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
    // Major axis: x for a shallow line, y for a steep one.
    const bool xMajor = adx >= ady;
    const std::int64_t major = xMajor ? adx : ady, minorLength = xMajor ? ady : adx;
    const std::int64_t majorStart = xMajor ? x0 : y0, minorStart = xMajor ? y0 : x0;
    const int majorSign = xMajor ? sx : sy, minorSign = xMajor ? sy : sx;
    const std::int64_t minorLo = xMajor ? clip.Top : clip.Left, minorHi = xMajor ? clip.Bottom : clip.Right;
    std::int64_t first = 0, last = 0;
    if (!StepRange(majorStart, majorSign, major, xMajor ? clip.Left : clip.Top, xMajor ? clip.Right : clip.Bottom,
                   first, last))
        return;
    Stepper minor(major, minorLength, first);
    const auto address = [&](std::int64_t step, std::int64_t minorAt) {
        const std::int64_t majorAt = majorStart + majorSign * step;
        return xMajor ? minorAt * stride + majorAt : majorAt * stride + minorAt;
    };

    const std::int64_t minorEnd = minorStart + minorSign * minorLength;
    if (std::min(minorStart, minorEnd) >= minorLo && std::max(minorStart, minorEnd) <= minorHi) {
        const std::int64_t majorStep = xMajor ? sx : sy * stride, minorStep = xMajor ? sy * stride : sx;
        std::uint32_t *pixel = origin + address(first, minorStart + minorSign * minor.Offset);
        for (std::int64_t i = first;;) {
            *pixel = value;
            if (++i > last)
                break;
            pixel += majorStep + (minor.Step() ? minorStep : 0);
        }
        return;
    }
    for (std::int64_t i = first; i <= last; ++i, minor.Step()) {
        const std::int64_t minorAt = minorStart + minorSign * minor.Offset;
        if (minorAt >= minorLo && minorAt <= minorHi)
            origin[address(i, minorAt)] = value;
    }
}

}  // namespace LineRaster

}  // namespace Kymoline
