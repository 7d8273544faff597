/*
 * Decides whether two snapshots are identical, which tells the surface if it must redraw. Geometry
 * goes through the exact helpers, the remaining fields through their own operators.
 */
#include "canvas/paper_presentation.h"

namespace quor {

namespace {

// Qt's own operators compare sizes, points and rectangles fuzzily; a snapshot must differ
// whenever any number differs.
bool same(const QSizeF& a, const QSizeF& b)
{
    return a.width() == b.width() && a.height() == b.height();
}

bool same(const QPointF& a, const QPointF& b)
{
    return a.x() == b.x() && a.y() == b.y();
}

bool same(const std::optional<QRectF>& a, const std::optional<QRectF>& b)
{
    // Once presence matches, checking a alone is enough to dereference both below.
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    return a->x() == b->x() && a->y() == b->y() && a->width() == b->width()
        && a->height() == b->height();
}

}  // namespace

bool PaperPresentation::operator==(const PaperPresentation& other) const
{
    // A field added to the struct must be compared here too, or a change in it alone would go
    // unnoticed.
    return page == other.page && index == other.index && version == other.version
        && tool == other.tool && scale == other.scale && same(overflow, other.overflow)
        && same(viewport, other.viewport) && selection == other.selection
        && highlights == other.highlights && same(activeBounds, other.activeBounds)
        && boxColor == other.boxColor && fields == other.fields;
}

}  // namespace quor
