// Page images for the screen: a page drawn at a scale (view points per page point) times the
// device pixel ratio, tagged with the ratio it is meant for, in a format that paints without
// conversion. A page too large for the renderer's pixel limit at that resolution is drawn
// coarser and tagged so that it still covers the same view points.
// Threading: the thread of the page's document. Nothing throws; a null image when the page
// cannot be drawn.
#pragma once

#include <QImage>

namespace quor {

class PDFPage;

inline constexpr qint64 kPageImagePixelLimit = 48'000'000;

QImage renderPageImage(const PDFPage& page, qreal scale, qreal ratio);

}  // namespace quor
