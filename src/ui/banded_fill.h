// Translucent fills painted in bands of a few scanlines.
//
// Qt's raster painter blends a translucent fill of more than about a hundred spans (a span is
// a run of one scanline; an antialiased edge adds one or two) on its own worker threads and
// waits for them. The work is tiny (a frame line is
// one pixel wide), but while the processors are busy (the thumbnail renderer, another
// program) the UI thread sits waiting for those threads to be scheduled, which made frames of
// a scrolling page grid take twice their time with the UI thread idle. Bands of at most 24
// device rows are blended on the calling thread.
// Threading: the painter's thread (the UI thread for widgets).
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace quor {

// Fills rect with colour, blended over what is there, in bands of at most 24 device rows.
void fillInBands(QPainter& painter, const QRectF& rect, const QColor& colour);

// A frame of the given width drawn just inside rect, by four banded fills.
void frameInside(QPainter& painter, const QRectF& rect, const QColor& colour, qreal width);

}  // namespace quor
