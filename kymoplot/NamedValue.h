#pragma once

#include <cmath>
#include <string_view>

namespace Kymoplot {

// A value a self-describing line gives by name (Teleplot, JSON, line
// protocol), as its format's reader hands it on. The views stay valid until
// the reader reads its next line.
struct TNamedValue {
    std::string_view Name;
    double Value = 0;
    double Time = std::nan("");  // the value's own time in seconds; NaN: none
    std::string_view Text = {};  // the number as the line wrote it
};

}  // namespace Kymoplot
