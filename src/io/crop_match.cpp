// Crop box comparison within 0.05 points.
#include "io/crop_match.h"

#include "engine/pdf_page.h"

#include <cmath>

namespace quor {

bool matchesCrop(const QRectF& a, const QRectF& b)
{
    // 595 against 595.05, stored as 595.0499877, differs by 0.0499877: under 0.05 but over this
    // bound of 0.0499, so no match.
    constexpr double kBound = 0.05 - 1e-4;
    // A box given with negative width or height must compare equal to the same region given
    // normally.
    const QRectF x = a.normalized();
    const QRectF y = b.normalized();
    return std::abs(x.left() - y.left()) < kBound && std::abs(x.top() - y.top()) < kBound
        && std::abs(x.right() - y.right()) < kBound && std::abs(x.bottom() - y.bottom()) < kBound;
}

bool matchesCrop(const PDFPage& a, const PDFPage& b)
{
    return matchesCrop(a.boundsForBox(PDFBox::Crop), b.boundsForBox(PDFBox::Crop));
}

}  // namespace quor
