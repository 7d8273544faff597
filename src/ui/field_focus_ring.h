// The keyboard focus ring of a form field on the page: drawn around the field's rectangle on
// screen when a check box, radio button or choice field holds the keyboard (FormFiller).
//
// The ring is the theme's accent colour, two pixels wide, between two one-pixel lines of the
// colour drawn on the accent (onInk), one pixel clear of the field's own outline. The accent
// alone would vanish on the white page in one appearance or the other (near white when dark,
// near black when light); the lines beside it keep the ring visible in both. Its edges lie on
// whole pixels and its widths are screen pixels, so it stays sharp at any zoom.
// Threading: UI thread. Nothing throws.
#pragma once

#include <QRectF>

class QPainter;

namespace quor {

// How far the ring reaches outside the field's rectangle, in screen pixels.
inline constexpr int kFocusRingReach = 4;

// Draws the ring around fieldRect (widget pixels); dark picks the dark appearance's colours.
void paintFieldFocusRing(QPainter& painter, const QRectF& fieldRect, bool dark);

}  // namespace quor
