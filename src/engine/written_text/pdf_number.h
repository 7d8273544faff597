// Internal to the engine: numbers as PDF content streams write them: plain decimal, at most
// four decimals, no exponent, no trailing zeros ("12", "-0.5", "841.89").
// Threading: any thread. Errors: nothing throws.
#pragma once

#include <QByteArray>

namespace quor::detail {

QByteArray pdfNumber(double value);

}  // namespace quor::detail
