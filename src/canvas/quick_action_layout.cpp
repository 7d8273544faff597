/*
 * Maps a selection's page bounds into displayed space, then places the floating bar's centre from
 * such a rectangle. The second step flips y, since page y runs up and frame y runs down.
 */
#include "canvas/quick_action_layout.h"

#include "engine/pdf_page.h"
#include "engine/pdf_selection.h"

#include <algorithm>

namespace quor {

QRectF displayedSelectionBounds(const PDFSelection& selection, const PDFPage& page)
{
    const QRectF bounds = selection.boundsForPage(page);
    if (bounds.isNull())
        return QRectF();
    return page.transformForBox(PDFBox::Crop).mapRect(bounds).normalized();
}

std::optional<QPointF> quickActionCentre(const QRectF& selection, const QSizeF& frame,
                                         double scale, const QSizeF& overflow,
                                         const QPointF& pan)
{
    const double frameW = frame.width();
    const double frameH = frame.height();
    // Distances of the selection's top and bottom edges from the top of the frame.
    const double shown = frameH + overflow.height() * pan.y();
    const double top = shown - scale * selection.bottom();  // QRectF bottom() is max y
    const double bottom = shown - scale * selection.top();  // QRectF top() is min y
    // Written as a negated test so that a NaN edge also hides the bar.
    if (!(top < frameH && bottom >= 0))
        return std::nullopt;

    double x = scale * selection.center().x() - overflow.width() * pan.x();
    // The left limit is applied last, so it wins in a frame narrower than 242.
    x = std::min(x, frameW - kQuickBarHalfWidth);
    x = std::max(x, kQuickBarHalfWidth);
    // With frame height 600, scale 1 and no overflow, a selection at y 500 to 520 has top 80 and
    // gets y 50; one at 560 to 580 has top 20, bottom 40 and gets y 70.
    const double y = top > kQuickBarAboveFrom
                         ? top - kQuickBarGap
                         : std::min(bottom + kQuickBarGap, frameH - kQuickBarBottomClearance);
    return QPointF(x, y);
}

}  // namespace quor
