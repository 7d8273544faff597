// Page geometry on the crop box: the size a page is shown at, its bounds for new content,
// comparing crop boxes, turning a region of the displayed page into page space, and keeping
// a rectangle inside the page.
//
// Coordinates: page space (origin bottom left, y up, as the engine reports the crop box)
// unless stated otherwise. A unit region is a rectangle over the displayed (rotated) page
// spanning 0..1 in both directions, origin top left, y down.
// Threading: the page's document thread. Nothing throws.
#pragma once

#include "io/crop_match.h"  // matchesCrop(page, other): crop boxes equal within 0.05 points

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace quor {

class PDFPage;

// The crop box shown after rotation: (0, 0, W, H) with W and H swapped for 90 and 270 degrees.
QRectF displayedRect(const PDFPage& page);
// The size of displayedRect, in points.
QSizeF displayedSize(const PDFPage& page);
// The crop box, standardised.
QRectF paperBounds(const PDFPage& page);
// The page-space rectangle for a unit region of the displayed page, clipped to the crop box
// (a null rectangle when nothing of it lies on the page).
QRectF cropBounds(const PDFPage& page, const QRectF& region);
// A rectangle of the given size (each side at most the crop box's) with its left edge at
// point.x and its vertical centre at point.y, shifted as little as needed to lie inside the
// crop box.
QRectF inside(const PDFPage& page, const QPointF& point, double width, double height);

}  // namespace quor
