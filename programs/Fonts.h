#pragma once

#include <QFont>

// The Windows dialog font at a pixel height. Linux lacks it; the application
// object maps it to a sans font of similar widths, and the style hint covers
// programs that run without that object.
inline QFont DialogFont(int pixelHeight)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelHeight);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
