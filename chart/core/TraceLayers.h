#pragma once

#include <kymoline/Export.h>
#include <kymoline/Canvas.h>
#include <kymoline/private/TraceCache.h>

#include <QPoint>
#include <QRgb>
#include <array>
#include <cstdint>
#include <vector>

namespace Kymoline {

// A picture of traces over a ruled background that remembers which rows each
// channel's trace covers in each column, so that a frame writes only the
// pixels that change: on a busy chart one channel of many gets a value, and
// only its trace moves. A trace whose points lie at least a column apart is a
// chain of lines, each going on from where the one before ended, so it covers
// one run of rows in a column. The pixels a channel leaves show what lies
// under them (the last other channel that covers them, or the background),
// and its new ones go under every later channel's: the picture stays the one
// that drawing every channel in order over the background makes.
class KYMOLINE_EXPORT TTraceLayers {
public:
    // What the picture is drawn with besides the traces: any change starts
    // it over.
    struct TSetting {
        int Width = 0, Height = 0, Channels = 0;
        std::uint64_t ScaleId = 0;
        QRgb Background = 0, Grid = 0;
        int GridCount = 0, Ticks = 0;
        bool operator==(const TSetting &) const = default;
    };
    // What a channel shows: nothing, or the trace its key stands for in a colour.
    struct TLook {
        bool Drawn = false;
        QRgb Color = 0;
        TTraceKey Key;
        bool operator==(const TLook &) const = default;
    };

    // Whether the picture is the one composed with setting, and nothing else
    // has written to it since the last frame (image: its cache key then).
    bool Holds(const TSetting &setting, qint64 image) const
    {
        return valid_ && setting == setting_ && image == image_;
    }
    // Starts over on a picture just filled with its background: column x in
    // columns[x] (the background, or a tick line's colour), except on the
    // grid rows, in the grid colour. No channel shows.
    void Reset(const TSetting &setting, std::vector<QRgb> columns, std::vector<std::uint8_t> gridRows);
    // The next frame starts over.
    void Invalidate()
    {
        valid_ = false;
        ++generation_;
    }
    // The picture's cache key at the end of a frame.
    void Seal(qint64 image) { image_ = image; }
    // Changes with every start and every Invalidate.
    std::uint64_t Generation() const { return generation_; }

    bool Shows(int channel, const TLook &look) const { return looks_[std::size_t(channel)] == look; }
    // A channel's new trace: BeginTrace, a line at a time as TCanvas::LineTo
    // draws it (without its end pixel), then Show.
    void BeginTrace();
    void AddLine(QPoint from, QPoint to);
    // Writes the pixels that change when channel shows look with the trace
    // added since BeginTrace (none when it is not drawn).
    void Show(int channel, const TLook &look, const TCanvas::TPixels &pixels);

private:
    struct TRun {
        std::int16_t Top = INT16_MAX, Bottom = INT16_MIN;  // rows, both included; empty when Top > Bottom
        bool Empty() const { return Top > Bottom; }
        bool Holds(int y) const { return y >= Top && y <= Bottom; }
        bool operator==(const TRun &) const = default;
    };
    void ShowColumn(int channel, int x, TRun now, bool recolour, bool later, std::uint32_t *pixel,
                    std::int64_t stride);
    void Extend(std::int64_t column, std::int64_t top, std::int64_t bottom);
    void MarkBands(std::uint64_t *bands, TRun run, std::uint64_t set, std::uint64_t clear = 0) const;

    // Each column's rows fall into Bands bands; a band holds a bit for each
    // channel whose run there reaches into it, so that a column finds the
    // few channels near a run without going through all of them.
    static constexpr int Bands = 8;

    bool valid_ = false;
    std::uint64_t generation_ = 0;
    qint64 image_ = 0;
    TSetting setting_;
    std::vector<QRgb> columns_;   // the background of each column
    std::vector<std::uint8_t> gridRows_;  // rows in the grid colour
    std::vector<TLook> looks_;    // per channel
    std::array<QRgb, 65> colors_{};  // channel i's colour at i + 1, for the rows of owners_
    std::vector<std::uint8_t> owners_;  // a row per row of the picture, for ShowColumn
    int bandShift_ = 0;  // a band holds 1 << bandShift_ rows
    std::vector<std::uint64_t> bands_;  // column by column, Bands of them
    std::vector<TRun> runs_;      // column by column, a run per channel
    std::vector<TRun> fresh_;     // the trace being added, a run per column
};

}  // namespace Kymoline
