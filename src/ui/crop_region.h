// CropRegion: the arithmetic of the crop sheet on a unit region of the displayed page (origin
// top left, y down, the page spanning 0..1 on both axes). Every operation keeps the region
// inside the page and at least `minimum` wide and high.
// Threading: any. Nothing throws.
#pragma once

#include <QPointF>
#include <QRectF>

namespace quor::CropRegion {

// The smallest extent on either axis: 5 % of the page.
inline constexpr qreal minimum = 0.05;
// The margin sliders' largest value.
inline constexpr qreal maximumMargin = 0.95;
// The region with a 5 % margin on every side, which the sheet starts with.
inline const QRectF initial(0.05, 0.05, 0.9, 0.9);
inline const QRectF whole(0, 0, 1, 1);

enum class Edge { top, bottom, left, right };

// The margin of an edge: the minimum for top and left, 1 - the maximum for bottom and right.
qreal margin(const QRectF& region, Edge edge);
// The region with one margin set to value; the opposite edge stays, and the edge stops
// `minimum` short of it.
QRectF withMargin(const QRectF& region, Edge edge, qreal value);
// The region `origin` moved by a translation in page fractions, kept inside the page; its
// size never changes.
QRectF moved(const QRectF& origin, const QPointF& translation);
// The region with a corner (0 top left, 1 top right, 2 bottom left, 3 bottom right) dragged
// to a location in page fractions; the opposite edges stay.
QRectF withCorner(const QRectF& region, int corner, const QPointF& location);

}  // namespace quor::CropRegion
