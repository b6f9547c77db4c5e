#pragma once

#include <kymoline/private/ColumnCache.h>
#include <kymoline/private/ColumnMapping.h>
#include <kymoline/private/TraceCache.h>

#include <vector>

namespace Kymoline {

// Span's columns: the window's n samples lie evenly from the left edge (the
// oldest) to the right one (the newest), sample j at column
// Trunc(j (w - 1) / (n - 1)). Where there are more samples than columns,
// they are taken in buckets of whole numbers of samples, a column each, at
// the column of the bucket's newest sample, and each column is drawn from
// the greatest to the least of its samples: a single spike among a million
// stays in sight. A column next to the one before reaches to that one's
// last value; one further away is joined by a line from it. NaN breaks the
// trace.
class TSpanMapping : public TColumnMapping {
public:
    void Draw(TCanvas &canvas, const TChannelWindow &window, const TRowScale &scale) override;
    double ValueAt(const TChannelWindow &window, int x) const override;
    // What Draw draws of the window's channel, worked out from the key's
    // window (its width, samples, newest and oldest sample) alone.
    void Trace(const TChannelWindow &window, const TTraceKey &key, const TRowScale &scale, TSpanTrace &trace);

private:

    std::vector<TColumnCache> columnCaches_;  // per channel
    std::vector<TSpanTrace> traces_;          // per channel: its trace as last drawn
};

}  // namespace Kymoline
