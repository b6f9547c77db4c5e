#pragma once

#include <kymoline/Export.h>
#include <kymoline/CustomKymoline.h>

// Scrolling multi-channel strip chart, direct edition: it draws straight onto
// its own area, with whole-pixel grid and tick spacing. A colour or grid-count
// write shows background and grid at once (the traces come back with the next
// point, toggle or paint); tick count and scale writes show with the next one.
class KYMOLINE_EXPORT TDirectKymoline : public Kymoline::TCustomKymoline {
    Q_OBJECT

public:
    explicit TDirectKymoline(QWidget *owner);

    // Value -> pixel row: Max on row 1, Min on the bottom row.
    int ValueToY(int value) const;

protected:
    void Paint() override;
    void DrawGrid();
    void DrawTraces();

    void PointAdded() override { Refresh(); }
    void GridPropertyWritten(bool changed) override;
    void TickCountWritten(bool) override {}
    void ChannelToggled() override { Refresh(); }
    int TickWindowSamples() const override { return HTickCount() + 1; }

private:
    std::shared_ptr<const Kymoline::TRowScale> RowScale() const;
    std::vector<int> HGridRows() const override;
    std::vector<int> TickLines() const override;
    std::pair<int, int> ValueRows() const override { return {1, height() - 2}; }
    int ValueDivisions() const override { return HGridCount(); }  // lines inside only
    int TickSpacing() const { return width() / HTickCount(); }

    bool gridOnly_ = false;  // the paint under way shows background and grid only
};
