// Internal to the engine: PdfRgb to and from QColor, for the annotation code, which holds its
// colours as QColor (the text- and field-writing code needs neither this nor Qt Gui).
// Threading: any thread (values). Errors: nothing throws.
#pragma once

#include "engine/detail/pdf_rgb.h"

#include <QColor>

namespace quor::detail {

inline PdfRgb pdfRgbOf(const QColor& color)
{
    const QRgba64 c = color.rgba64();
    return {c.red(), c.green(), c.blue()};
}

inline QColor toQColor(const PdfRgb& rgb)
{
    return QColor::fromRgba64(rgb.red, rgb.green, rgb.blue);
}

}  // namespace quor::detail
