#pragma once

#include <optional>
#include <string_view>

namespace Kymoplot {

// How the lines of a source are read.
enum class TLineFormat {
    Auto,      // each line by its look: a JSON object, a Teleplot ">" line, a line-protocol point, else Plain
    Plain,     // numbers, label:value fields and headers
    Teleplot,  // ">name:value" lines; on a stream, lines without ">" are text
    Json,      // one JSON object a line
    Influx,    // InfluxDB's line protocol
};

// The format --format names ("auto", "plain", "teleplot", "json", "influx").
constexpr std::optional<TLineFormat> LineFormatNamed(std::string_view name)
{
    if (name == "auto")
        return TLineFormat::Auto;
    if (name == "plain")
        return TLineFormat::Plain;
    if (name == "teleplot")
        return TLineFormat::Teleplot;
    if (name == "json")
        return TLineFormat::Json;
    if (name == "influx")
        return TLineFormat::Influx;
    return std::nullopt;
}

}  // namespace Kymoplot
