#pragma once

#include <cstddef>
#include <string_view>

namespace Kymoplot {

// What the line formats share: reading a number, and telling text from noise.

// A UTF-8 byte order mark, which a line's start may hold (a file saved by an
// editor): read past, whatever the format.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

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
