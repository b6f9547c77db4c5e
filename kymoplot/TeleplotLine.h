#pragma once

#include "NamedValue.h"

#include <span>
#include <string_view>
#include <vector>

namespace Kymoplot {

// Reads one line of Teleplot's text format, the ">" that marks it on a
// serial line already taken off:
//
//   name:value                  a value at the time the line came
//   name:time:value             at the device's time, in milliseconds
//   name:t1:v1;t2:v2;v3         several samples of one channel
//   name:value§unit|np,clr      a unit, and flags after "|"
//   name,label:value            the label names a view: ignored
//   :text, time:text            a line of text, not data
//
// Flags: "np" (recorded, not plotted) and "clr" (the channel's trace starts
// anew); flags that give the samples another meaning (xy, xyz, t, log, pc)
// and "3D|" lines are not a series over time, so such a line is skipped
// rather than read as times and values; other flags are ignored. A sample
// that is not a number is skipped and counted; the others stand.
class TTeleplotLine {
public:
    enum class TKind {
        Values,   // Samples() of Name()
        Text,     // Text(): a line the device printed for people
        Skipped,  // no series: another kind of Teleplot line, or not one at all
    };

    TKind Read(std::string_view line);

    std::string_view Name() const { return name_; }
    std::span<const TNamedValue> Samples() const { return samples_; }
    std::string_view Unit() const { return unit_; }  // empty: none given
    bool NoPlot() const { return noPlot_; }
    bool Clear() const { return clear_; }
    std::string_view Text() const { return text_; }
    // Samples of the line that were not numbers.
    std::size_t BadSamples() const { return badSamples_; }

private:
    TKind ReadFlags(std::string_view flags);

    std::string_view name_, unit_, text_;
    bool noPlot_ = false, clear_ = false;
    std::size_t badSamples_ = 0;
    std::vector<TNamedValue> samples_;
};

}  // namespace Kymoplot
