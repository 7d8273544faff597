// Whether two pages show the same region: their standardised crop boxes agree in min x, min y,
// max x and max y to within less than 0.05 points. Used to verify written copies and by the
// model's page geometry. Coordinates: page space (points, y up).
// Threading: the pages' document thread. Errors: nothing throws.
#pragma once

#include <QRectF>

namespace quor {

class PDFPage;

// The crop boxes as rectangles (standardised here). The engine stores boxes in single
// precision, where 595.05 reads back as 595.0499877...; the bound is lowered by 1e-4 so that a
// difference meant as 0.05 never counts as a match, while real round-trip noise (around 1e-5)
// still does.
bool matchesCrop(const QRectF& a, const QRectF& b);
bool matchesCrop(const PDFPage& a, const PDFPage& b);

}  // namespace quor
