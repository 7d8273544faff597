/*
 * Computes crop rectangles in unit fractions of the page, with y pointing down. The functions keep
 * no state: they take a rectangle and return a new one, limited so that an edited side keeps the
 * minimum distance from the opposite side.
 */
#include "ui/crop_region.h"

#include <algorithm>

namespace quor::CropRegion {

// Margins are measured inwards from the page's own edge: a region ending at 0.8 has a right margin
// of 0.2.
qreal margin(const QRectF& region, Edge edge)
{
    switch (edge) {
    case Edge::top:
        return region.top();
    case Edge::left:
        return region.left();
    case Edge::bottom:
        return 1 - region.bottom();
    case Edge::right:
        return 1 - region.right();
    }
    return 0;
}

QRectF withMargin(const QRectF& region, Edge edge, qreal value)
{
    qreal left = region.left(), top = region.top();
    qreal right = region.right(), bottom = region.bottom();
    switch (edge) {
    case Edge::top:
        // The opposite side stays put; a margin that is too large stops at the minimum size
        // instead of pushing it.
        top = std::min(value, bottom - minimum);
        break;
    case Edge::left:
        left = std::min(value, right - minimum);
        break;
    case Edge::bottom:
        bottom = std::max(1 - value, top + minimum);
        break;
    case Edge::right:
        right = std::max(1 - value, left + minimum);
        break;
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF moved(const QRectF& origin, const QPointF& translation)
{
    // Position is limited, size is kept: left 0.3, width 0.5, moved by 0.4 stops at 0.5. The width
    // must not exceed 1, or the clamp limits would be reversed.
    const qreal x = std::clamp(origin.left() + translation.x(), 0.0, 1 - origin.width());
    const qreal y = std::clamp(origin.top() + translation.y(), 0.0, 1 - origin.height());
    return QRectF(QPointF(x, y), origin.size());
}

QRectF withCorner(const QRectF& region, int corner, const QPointF& location)
{
    const bool right = corner % 2 == 1;
    const bool bottom = corner >= 2;
    qreal minX = region.left(), minY = region.top();
    qreal maxX = region.right(), maxY = region.bottom();
    // Only the two sides meeting at the corner change. The minimum size is applied first and the
    // page edge last.
    if (!right)
        minX = std::max(0.0, std::min(location.x(), maxX - minimum));
    if (!bottom)
        minY = std::max(0.0, std::min(location.y(), maxY - minimum));
    if (right)
        maxX = std::min(1.0, std::max(location.x(), minX + minimum));
    if (bottom)
        maxY = std::min(1.0, std::max(location.y(), minY + minimum));
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

}  // namespace quor::CropRegion
