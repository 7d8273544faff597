// Internal to the engine: numbers as PDF content streams write them: plain decimal, at most
// four decimals, no exponent, no trailing zeros ("12", "-0.5", "841.89").
// Threading: any thread. Errors: nothing throws.
#pragma once

#include <QByteArray>

namespace quor::detail {

QByteArray pdfNumber(double value);

// An 8-bit colour component (0..255) as a fraction with six decimals, rounded up so that a
// reader converting back to 8 bits, by rounding or by truncating, gets the same component.
QByteArray pdfColorComponent(int component);

}  // namespace quor::detail
