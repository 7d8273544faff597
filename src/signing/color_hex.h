// colorFromHex: the one constructor for every fixed colour of the program.
//
// Takes a 24-bit number of the form 0xRRGGBB and gives an opaque sRGB QColor (QColor's RGB
// components are sRGB). Bits above the low 24 are ignored. Pure; any thread; never throws.
#pragma once

#include <QColor>

namespace quor {

QColor colorFromHex(quint32 hex);

}  // namespace quor
