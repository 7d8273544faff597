/*
 * Rounds the field's rectangle to whole pixels and nests three frames outside it whose bands touch
 * without overlapping: edge colour from 0 to 1 pixel out, accent from 1 to 3, edge again from 3 to
 * kFocusRingReach.
 */
#include "ui/field_focus_ring.h"

#include "ui/banded_fill.h"
#include "ui/theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quor {

void paintFieldFocusRing(QPainter& painter, const QRectF& fieldRect, bool dark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The field's rectangle on whole pixels, as the field outlines are drawn.
    const QRectF r = fieldRect.normalized();
    // Rounds both edges instead of the width: 10.4 to 20.6 becomes 10 to 21.
    const QRectF snapped(std::round(r.left()), std::round(r.top()),
                         std::max(std::round(r.right()) - std::round(r.left()), 2.0),
                         std::max(std::round(r.bottom()) - std::round(r.top()), 2.0));
    const QColor accent = Theme::accent.resolve(dark);
    const QColor edge = Theme::onInk.resolve(dark);
    const auto grown = [&](int by) { return snapped.adjusted(-by, -by, by, by); };
    frameInside(painter, grown(1), edge, 1);
    frameInside(painter, grown(kFocusRingReach - 1), accent, 2);
    frameInside(painter, grown(kFocusRingReach), edge, 1);
    painter.restore();
}

}  // namespace quor
