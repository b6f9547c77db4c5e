#include "LineText.h"

#include <cctype>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace Kymoplot {

namespace {

// strtod in the C locale, whatever locale the program runs in (Qt sets the
// user's, where the decimal point may be a comma).
double CLocaleStrtod(const char *text, char **end)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(text, end, c);
}

}  // namespace

bool ReadNumber(std::string_view field, double &value)
{
    const char *s = field.data();
    const char *const end = s + field.size();
    bool negative = false;
    if (s != end && (*s == '+' || *s == '-'))
        negative = *s++ == '-';
    if (s == end || *s == '+' || *s == '-')
        return false;
    if (TPlainDecimal plain; ReadPlainDecimal(s, end, plain) && plain.Stop == end) {
        value = negative ? -plain.Value : plain.Value;
        return true;
    }
    if (end - s > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        // The hex form is rare: strtod itself reads it (from_chars takes
        // forms it does not, such as "1p+-2"). Its digits or point come right
        // after "0x": no sign, no "inf" there.
        const char next = s[2];
        if (!std::isxdigit(static_cast<unsigned char>(next)) && next != '.')
            return false;
        const std::string text(s, end);
        char *stop = nullptr;
        value = CLocaleStrtod(text.c_str(), &stop);
        if (stop != text.c_str() + text.size())
            return false;
        if (negative)
            value = -value;
        return true;
    }
    const std::from_chars_result read = std::from_chars(s, end, value);
    if (read.ptr != end)
        return false;
    if (read.ec == std::errc::result_out_of_range) {
        // Beyond a double: strtod's infinity, or its zero or denormal.
        const std::string text(s, end);
        value = CLocaleStrtod(text.c_str(), nullptr);
    } else if (read.ec != std::errc()) {
        return false;
    }
    if (negative)
        value = -value;
    return true;
}

TCodePoint DecodeUtf8(const unsigned char *text, std::size_t left)
{
    const unsigned char c = text[0];
    std::size_t length;
    char32_t point, least;
    if (c < 0x80)
        return {1, c};
    if ((c & 0xE0) == 0xC0) {
        length = 2, point = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, point = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, point = c & 0x07, least = 0x10000;
    } else {
        return {};
    }
    if (length > left)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return {};
        point = (point << 6) | (text[i] & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return {};
    return {length, point};
}

bool IsText(std::string_view text, bool tabs)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = bytes[i];
        if (c >= 0x20 && c < 0x7F) {  // most bytes
            ++i;
            continue;
        }
        if (c == '\t' && tabs) {
            ++i;
            continue;
        }
        const TCodePoint read = DecodeUtf8(bytes + i, text.size() - i);
        if (read.Length == 0 || IsNoise(read.Point))
            return false;
        i += read.Length;
    }
    return true;
}

}  // namespace Kymoplot
