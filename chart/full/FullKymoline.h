#pragma once

#include <kymoline/Export.h>
#include <kymoline/private/Bitmap.h>
#include <kymoline/private/TraceLayers.h>
#include <kymoline/CustomKymoline.h>
#include <kymoline/HintHook.h>

#include <array>
#include <functional>
#include <span>
#include <vector>

class TFullKymoline;

namespace Kymoline {
// Returns the colour to use for channel Index instead of its palette colour AColor.
using TOnColorQuery = std::function<TColor(TFullKymoline *Sender, int Index, TColor AColor)>;
}  // namespace Kymoline

// Scrolling multi-channel strip chart, full edition: the picture is composed in
// an off-screen bitmap and copied to the screen in one step; the hint can show
// the value under the pointer, and OnColorQuery may recolour the channels.
class KYMOLINE_EXPORT TFullKymoline : public Kymoline::TCustomKymoline {
    Q_OBJECT
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE setShowHint)
    Q_PROPERTY(bool AppendValueToHint READ AppendValueToHint WRITE setAppendValueToHint)

public:
    explicit TFullKymoline(QWidget *owner);
    ~TFullKymoline() override;

    bool AppendValueToHint() const { return appendValueToHint_; }
    void setAppendValueToHint(bool append) { appendValueToHint_ = append; }

    Kymoline::TOnColorQuery OnColorQuery;  // empty: not assigned

    // Value <-> pixel row on the current scale and height.
    int ValueToY(int value) const;
    int YToValue(int y) const;

    // The value under the pointer as last tracked for the hint.
    int HintValue() const { return hintValue_; }
    // Formats this chart's hint: appends the value under the pointer when
    // AppendValueToHint is on ("Value=57"; with real values, a Span or a
    // range policy other than Raise, the values drawn at the pointer's
    // column: "Value=23.64; no value"), and asks to be shown again every 10 ms.
    void ShowValueHint(QString &HintStr, bool &CanShow, Kymoline::THintInfo &HintInfo);

    // The last composed picture.
    const Kymoline::TBitmap &Buffer() const { return buffer_; }

protected:
    void Paint() override;
    void DrawGrid(std::span<const int> columns);
    void DrawTraces();

    Kymoline::TColor ChannelColor(int index) const override;
    void PointAdded() override { Refresh(); }
    void GridPropertyWritten(bool changed) override;
    void TickCountWritten(bool changed) override { GridPropertyWritten(changed); }
    void ChannelToggled() override;
    int TickWindowSamples() const override { return HTickCount(); }

    void mouseMoveEvent(QMouseEvent *event) override;

private:
    long double TickSpacing() const;
    std::span<const int> TickColumns() const;
    std::span<const int> TraceColumns(std::array<int, Kymoline::TTickRows::MostSamples> &columns) const;
    template <class Row> void ForEachGridRow(Row &&row) const;
    bool DrawsLayered();
    void DrawLayeredTraces();
    std::shared_ptr<const Kymoline::TRowScale> RowScale() const;
    std::vector<int> HGridRows() const override;
    std::vector<int> TickLines() const override;
    std::pair<int, int> ValueRows() const override { return {0, height() - 1}; }
    int ValueDivisions() const override { return HGridCount() - 1; }  // lines on both edges

    int hintValue_ = 0;
    int hintX_ = 0;  // the pointer's column as last tracked
    bool appendValueToHint_ = false;
    Kymoline::TBitmap buffer_;
    Kymoline::TTraceLayers layers_;  // what buffer_ holds, while a frame may write only what changed
    struct TTickColumns {
        int Width = -1, Ticks = -1;  // what X was worked out for
        std::vector<int> X;
    };
    mutable TTickColumns tickColumns_;
};
