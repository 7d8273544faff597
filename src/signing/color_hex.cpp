/*
 * Each byte of 0xRRGGBB is shifted out, masked and divided by 255, so 0xFF8000 becomes red 1,
 * green about 0.502, blue 0.
 */
#include "signing/color_hex.h"

namespace quor {

QColor colorFromHex(quint32 hex)
{
    const double red = double((hex >> 16) & 0xFF) / 255.0;
    const double green = double((hex >> 8) & 0xFF) / 255.0;
    const double blue = double(hex & 0xFF) / 255.0;
    return QColor::fromRgbF(float(red), float(green), float(blue), 1.0f);
}

}  // namespace quor
