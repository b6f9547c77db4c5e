/*
 * Takes one line apart: the head before the first colon gives the name, and the rest is cut from
 * the back into flags, unit and samples. Read starts by clearing the results of the line before,
 * so one object serves many lines. Name, unit and text are views into the line, which must outlive
 * their use.
 */
#include "TeleplotLine.h"

#include "LineText.h"

namespace Kymoplot {

namespace {

constexpr std::string_view UnitMark = "\xC2\xA7";  // §

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

TTeleplotLine::TKind TTeleplotLine::Read(std::string_view line)
{
    samples_.clear();
    name_ = unit_ = text_ = {};
    noPlot_ = clear_ = false;
    badSamples_ = 0;
    if (line.starts_with("3D|"))
        return TKind::Skipped;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return TKind::Skipped;
    const std::string_view head = line.substr(0, colon);
    std::string_view rest = line.substr(colon + 1);
    // ":text" and "time:text" are what a device logs.
    double time;
    // The first character is checked so that a head such as "nan" or "inf" stays a name, whatever
    // ReadNumber makes of it. Of time, just whether it reads matters; its value is dropped.
    const bool numeric = !head.empty() && ((head[0] >= '0' && head[0] <= '9') || head[0] == '-' || head[0] == '+' ||
                                           head[0] == '.');
    if (head.empty() || (numeric && ReadNumber(head, time))) {
        text_ = Trimmed(rest);
        return TKind::Text;
    }
    name_ = Trimmed(head.substr(0, head.find(',')));
    if (name_.empty())
        return TKind::Skipped;
    // Flags come off first, then the unit: "21.5§°C|np" leaves "21.5§°C", then "21.5" with the
    // unit "°C".
    if (const std::size_t bar = rest.find('|'); bar != std::string_view::npos) {
        // The name is already set at this point, so after Skipped the accessors may hold parts of
        // the line.
        if (ReadFlags(rest.substr(bar + 1)) == TKind::Skipped)
            return TKind::Skipped;
        rest = rest.substr(0, bar);
    }
    if (const std::size_t mark = rest.find(UnitMark); mark != std::string_view::npos) {
        unit_ = Trimmed(rest.substr(mark + UnitMark.size()));
        rest = rest.substr(0, mark);
    }
    // From "1000:2.5;2000:x;3" come 2.5 at 1 s and 3 without a time; the "x" sample adds one to
    // badSamples_.
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view sample = Trimmed(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (sample.empty())
            continue;  // "a:1;" adds nothing
        TNamedValue value{name_};
        const std::size_t split = sample.find(':');
        value.Text = sample.substr(split == std::string_view::npos ? 0 : split + 1);
        double milliseconds = 0;
        const bool timed = split != std::string_view::npos;
        if ((timed && !ReadNumber(sample.substr(0, split), milliseconds)) || !ReadNumber(value.Text, value.Value)) {
            ++badSamples_;
            continue;
        }
        if (timed)
            value.Time = milliseconds / 1000;
        samples_.push_back(value);
    }
    // Also reached with no samples, as for "a:" or "a:|clr".
    return TKind::Values;
}

TTeleplotLine::TKind TTeleplotLine::ReadFlags(std::string_view flags)
{
    while (!flags.empty()) {
        const std::size_t end = flags.find(',');
        const std::string_view flag = Trimmed(flags.substr(0, end));
        flags = end == std::string_view::npos ? std::string_view() : flags.substr(end + 1);
        if (flag == "np")
            noPlot_ = true;
        else if (flag == "clr")
            clear_ = true;
        else if (flag == "xy" || flag == "xyz" || flag == "t" || flag == "log" || flag == "pc")
            return TKind::Skipped;  // points, text or clouds: not values over time
    }
    return TKind::Values;
}

}  // namespace Kymoplot
