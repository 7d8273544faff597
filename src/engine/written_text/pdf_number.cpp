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

}  // namespace quor::detail
