/*
 * Turns raw scroll, pointer and key input into page turns, pan distances, selection decisions and
 * page coordinates. Only the scroll accumulator keeps state between calls. A pointer position goes
 * through surfacePoint first, which flips y, and then through pagePoint.
 */
#include "canvas/surface_input.h"

#include "canvas/paper_presentation.h"
#include "engine/pdf_page.h"

#include <Qt>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace quor {

int PageTurnScroll::feed(double dy, bool precise, bool momentum, double time)
{
    // Returns before any state changes, so momentum cannot keep the gather window open.
    if (momentum)
        return 0;
    if (time - lastTurn_ <= kTurnPause)
        return 0;
    if (time - lastScroll_ > kGatherWindow || dy * total_ < 0)
        total_ = 0;
    lastScroll_ = time;
    total_ += dy;
    const double threshold = precise ? kPreciseThreshold : kLineThreshold;
    if (std::abs(total_) < threshold)
        return 0;
    // Precise deltas of 20, 20 and 20 in quick succession sum to 60, reach 58 and answer -1. The
    // excess is dropped, so one event turns at most one page.
    const int turn = total_ < 0 ? 1 : -1;
    total_ = 0;
    lastTurn_ = time;
    return turn;
}

QPointF panDeltas(const QPointF& deltas, bool precise)
{
    return precise ? deltas : deltas * kLinePan;
}

bool releaseReselects(const QPointF& press, const QPointF& release, double scale)
{
    // The distance is scaled into view points: 2 page units at scale 2 count as 4 and reselect.
    const QPointF d = release - press;
    return std::hypot(d.x(), d.y()) * scale > kReselectDistance;
}

QRectF spannedRect(const QPointF& a, const QPointF& b)
{
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()),
                  std::abs(a.y() - b.y()));
}

SurfaceKey surfaceKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Escape:
        return SurfaceKey::clearSelection;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        return SurfaceKey::previous;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        return SurfaceKey::next;
    default:
        return SurfaceKey::passOn;
    }
}

QPointF surfacePoint(const QPointF& widgetPosition, double height)
{
    return QPointF(widgetPosition.x(), height - widgetPosition.y());
}

QPointF pagePoint(const QPointF& surface, const PaperPresentation& presentation)
{
    if (!presentation.page)
        return surface;
    // The viewport offset is in scaled units, so it is added before dividing: surface x 50 with
    // viewport x 150 at scale 2 gives 100. The scale must not be zero.
    const QPointF displayed((surface.x() + presentation.viewport.x()) / presentation.scale,
                            (surface.y() + presentation.viewport.y()) / presentation.scale);
    return presentation.page->transformForBox(PDFBox::Crop).inverted().map(displayed);
}

}  // namespace quor
