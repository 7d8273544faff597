#include "engine/written_text/pdf_number.h"

#include <cmath>

namespace quor::detail {

QByteArray pdfNumber(double value)
{
    if (!std::isfinite(value))
        return "0";
    double rounded = std::round(value * 10000.0) / 10000.0;
    if (rounded == 0)
        return "0";
    QByteArray out = QByteArray::number(rounded, 'f', 4);
    while (out.endsWith('0'))
        out.chop(1);
    if (out.endsWith('.'))
        out.chop(1);
    return out;
}

QByteArray pdfColorComponent(int component)
{
    if (component <= 0)
        return "0";
    if (component >= 255)
        return "1";
    const double fraction = std::ceil(component * 1e6 / 255.0) / 1e6;
    QByteArray out = QByteArray::number(fraction, 'f', 6);
    while (out.endsWith('0'))
        out.chop(1);
    return out;
}

}  // namespace quor::detail
