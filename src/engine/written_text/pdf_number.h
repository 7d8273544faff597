// Internal to the engine: numbers as PDF content streams write them: plain decimal, at most
// four decimals, no exponent, no trailing zeros ("12", "-0.5", "841.89").
// Threading: any thread. Errors: nothing throws.
#pragma once

#include <QByteArray>

#include <initializer_list>

namespace quor::detail {

QByteArray pdfNumber(double value);
// The same, appended to out: a content stream is made of many numbers, and this writes them
// without a buffer of their own each.
void appendPdfNumber(QByteArray& out, double value);
// Whether value is written as "0" (it rounds to zero at four decimals, or is not finite).
bool pdfNumberIsZero(double value);
// Each number followed by a space: the operands before an operator ("0 0 340 24 " of "re f").
void appendOperands(QByteArray& out, std::initializer_list<double> values);

// An 8-bit colour component (0..255) as a fraction with six decimals, rounded up so that a
// reader converting back to 8 bits, by rounding or by truncating, gets the same component.
QByteArray pdfColorComponent(int component);
void appendColorComponent(QByteArray& out, int component);

}  // namespace quor::detail
