#pragma once

#include <kymoline/Export.h>

#include <QRgb>
#include <cstdint>

namespace Kymoline {

// A colour as the chart's interface carries it: 0x00BBGGRR for a plain colour
// (red in the low byte), or a symbolic system colour (high byte 0xFF) that is
// resolved through the application's palette when it is drawn.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clBtnFace = clSystemColor | 1;        // face of buttons, menus and dialogs
constexpr TColor clActiveCaption = clSystemColor | 2;  // highlighted item
constexpr TColor clCaptionText = clSystemColor | 3;    // text on a highlighted item
constexpr TColor clMenuText = clSystemColor | 4;
constexpr TColor clWindowText = clSystemColor | 5;

constexpr QRgb PlainColorToRgb(TColor color)
{
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

constexpr TColor RgbToColor(QRgb rgb)
{
    return TColor(qRed(rgb)) | TColor(qGreen(rgb)) << 8 | TColor(qBlue(rgb)) << 16;
}

KYMOLINE_EXPORT QRgb SystemColorToRgb(TColor color);

// Opaque QRgb for any colour; system colours come from the current palette.
inline QRgb ColorToRgb(TColor color)
{
    return (color & clSystemColor) == clSystemColor ? SystemColorToRgb(color) : PlainColorToRgb(color);
}

}  // namespace Kymoline
