#pragma once

#include <kymoline/private/ColumnMapping.h>
#include <kymoline/private/TraceCache.h>

#include <span>
#include <vector>

namespace Kymoline {

// The tick grid: a channel's newest values a tick apart back from the right
// edge, the value k back from the window's newest at column Columns[k]; each
// run of values between gaps (NaN) is a polyline, and a value alone is a dot.
class TTickMapping : public TColumnMapping {
public:
    // The columns of the samples, newest first (the edition's tick spacing);
    // they must stay valid while the mapping draws.
    void SetColumns(std::span<const int> columns) { columns_ = columns; }
    std::span<const int> Columns() const { return columns_; }

    void Draw(TCanvas &canvas, const TChannelWindow &window, const TRowScale &scale) override;
    double ValueAt(const TChannelWindow &window, int x) const override;

    // The window's rows for up to samples values (Gap for no value), newest
    // first, kept under their key while what they show stays; a frozen
    // picture's are worked out into scratch, with no key.
    const TTickRows &Rows(const TChannelWindow &window, int samples, const TRowScale &scale, TTickRows &scratch);

private:
    std::span<const int> columns_;
    std::vector<TTickRows> kept_;  // per channel: its rows as last drawn
    TTickRows scratch_;
};

}  // namespace Kymoline
