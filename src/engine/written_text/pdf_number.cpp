/*
 * Formats doubles and 8-bit colour components as PDF decimals by appending to a caller's byte
 * array; the forms that return a QByteArray wrap the appending ones. A double is first rounded to
 * whole ten-thousandths, and the zero test, the digits and the sign all follow from that rounded
 * value. Colour components take a separate route through millionths.
 */
#include "engine/written_text/pdf_number.h"

#include <cmath>

namespace quor::detail {

QByteArray pdfNumber(double value)
{
    QByteArray out;
    appendPdfNumber(out, value);
    return out;
}

bool pdfNumberIsZero(double value)
{
    // Infinities and NaN count as zero, so they never reach the integer cast. A tiny negative such
    // as -0.00004 also ends here and is written "0", not "-0".
    return !std::isfinite(value) || std::round(value * 10000.0) == 0;
}

void appendOperands(QByteArray& out, std::initializer_list<double> values)
{
    for (double value : values) {
        appendPdfNumber(out, value);
        out += ' ';
    }
}

void appendPdfNumber(QByteArray& out, double value)
{
    if (pdfNumberIsZero(value)) {
        out += '0';
        return;
    }
    const double scaled = std::round(value * 10000.0);
    if (std::fabs(scaled) < 1e15) {
        // Ten-thousandths as a whole number: the digits are written directly (this runs for
        // every coordinate of every written stream).
        const long long units = static_cast<long long>(scaled);
        unsigned long long magnitude = static_cast<unsigned long long>(units < 0 ? -units : units);
        char buffer[32];
        char* end = buffer + sizeof buffer;
        char* at = end;
        unsigned long long fraction = magnitude % 10000;
        magnitude /= 10000;
        // The digit count drives the loop below so that zeros just after the point survive: 12.05
        // has fraction 500, cut to 5 with two digits left, written from the end as 5, then 0.
        if (fraction != 0) {
            int digits = 4;
            while (fraction % 10 == 0) {
                fraction /= 10;
                --digits;
            }
            for (int i = 0; i < digits; ++i) {
                *--at = char('0' + fraction % 10);
                fraction /= 10;
            }
            *--at = '.';
        }
        // Runs at least once, which gives 0.5 its leading zero.
        do {
            *--at = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (units < 0)
            *--at = '-';
        out.append(at, end - at);
        return;
    }
    double rounded = scaled / 10000.0;
    QByteArray number = QByteArray::number(rounded, 'f', 4);
    while (number.endsWith('0'))
        number.chop(1);
    if (number.endsWith('.'))
        number.chop(1);
    out += number;
}

QByteArray pdfColorComponent(int component)
{
    QByteArray out;
    appendColorComponent(out, component);
    return out;
}

void appendColorComponent(QByteArray& out, int component)
{
    if (component <= 0) {
        out += '0';
        return;
    }
    if (component >= 255) {
        out += '1';
        return;
    }
    // Millionths, rounded up: "0." and six digits less their trailing zeros.
    long long millionths = static_cast<long long>(std::ceil(component * 1e6 / 255.0));
    char digits[9] = {'0', '.', '0', '0', '0', '0', '0', '0', '\0'};
    // Component 128 gives 501960.78, rounded up to 501961 and written "0.501961"; component 51
    // gives exactly 200000 and shrinks to "0.2".
    for (int i = 7; i >= 2; --i) {
        digits[i] = char('0' + millionths % 10);
        millionths /= 10;
    }
    int length = 8;
    while (digits[length - 1] == '0')
        --length;
    out.append(digits, length);
}

}  // namespace quor::detail
