// The resolution at which a scanned page shows its picture: a page whose whole content is
// one image (a scanner's output) is best recognised at that image's own pixel density, since
// drawing it larger only enlarges its glyphs and the scanner's noise with them.
//
// Coordinates: the page's own units (points, 72 to the inch).
// Threading: the context's thread. Errors: nothing throws; a page that cannot be read is
// reported as not a single image.
#pragma once

#include "engine/detail/mupdf.h"

namespace quor::ocr {

// Pixels per inch of the page's only image as drawn on the page (the larger of its two axes'
// densities), or 0 when the page draws anything else (text, paths, shadings, patterns, a
// second image) or nothing at all. Clipping does not count as drawing.
double singleImageResolution(fz_context* ctx, fz_page* page);

}  // namespace quor::ocr
