#include "Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace Kymoline {

QRgb SystemColorToRgb(TColor color)
{
    const QPalette palette = QGuiApplication::palette();
    switch (color) {
    case clActiveCaption: return palette.color(QPalette::Active, QPalette::Highlight).rgb();
    case clCaptionText: return palette.color(QPalette::Active, QPalette::HighlightedText).rgb();
    case clMenuText:
    case clWindowText: return palette.color(QPalette::Active, QPalette::WindowText).rgb();
    case clBtnFace:  // the face of windows and menus alike: Qt paints windows in Window
    default: return palette.color(QPalette::Active, QPalette::Window).rgb();
    }
}

}  // namespace Kymoline
