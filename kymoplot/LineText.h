#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Kymoplot {

// What the line formats share: reading a number, and telling text from noise.

// A UTF-8 byte order mark, which a line's start may hold (a file saved by an
// editor): read past, whatever the format.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The digits and point of a plain decimal ("12.345", ".5", "3.", no sign)
// from s on, read at once: where they stop, how many digits stand on each
// side of the point, and the value when there are 1 to 15 digits (false
// otherwise). Such digits and their power of ten are exact doubles, so one
// division rounds correctly (Clinger's fast path); most numbers a device
// prints are such, and need no from_chars.
struct TPlainDecimal {
    const char *Stop = nullptr;
    const char *Point = nullptr;  // null: none
    int Whole = 0, Decimals = 0;
    double Value = 0;
};
inline bool ReadPlainDecimal(const char *s, const char *end, TPlainDecimal &number)
{
    static constexpr double Powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t digits = 0;
    const char *k = s, *point = nullptr;
    for (; k != end; ++k) {
        const unsigned digit = unsigned(static_cast<unsigned char>(*k)) - '0';
        if (digit < 10)
            digits = digits * 10 + digit;
        else if (*k == '.' && !point)
            point = k;
        else
            break;
    }
    number.Stop = k;
    number.Point = point;
    number.Whole = int((point ? point : k) - s);
    number.Decimals = point ? int(k - point - 1) : 0;
    if (number.Whole + number.Decimals == 0 || number.Whole + number.Decimals > 15)
        return false;
    number.Value = number.Decimals > 0 ? double(digits) / Powers[number.Decimals] : double(digits);
    return true;
}

// The number a field holds, read as strtod reads it in the C locale (signs,
// exponents, hex, nan, inf); false when the whole field is not one.
bool ReadNumber(std::string_view field, double &value);

// The valid UTF-8 sequence at text[0] (at most left bytes): its length and
// code point, or length 0 when it is not one (a stray byte, an overlong
// form, a surrogate, beyond U+10FFFF).
struct TCodePoint {
    std::size_t Length = 0;
    char32_t Point = 0;
};
TCodePoint DecodeUtf8(const unsigned char *text, std::size_t left);

// Control characters (C0, DEL, C1) and the replacement character, which
// says that a decoder before us met bytes that were not text.
constexpr bool IsNoise(char32_t point)
{
    return point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0xFFFD;
}

// Whether every character of text is valid UTF-8 and not noise; tab is
// allowed when tabs is.
bool IsText(std::string_view text, bool tabs);

}  // namespace Kymoplot
