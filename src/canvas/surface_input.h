// Surface input rules: the decisions the page surface takes on raw input, kept apart from the
// widget so they can be checked without one.
// - PageTurnScroll: the vertical scroll accumulator that turns a page once enough scrolling
//   has come together (58 view points of precise trackpad deltas, or 1 line of a mouse wheel).
// - panDeltas: the scroll deltas handed to panPage when the page is larger than the frame.
// - releaseReselects: whether a release is far enough from the press to select again.
// - surfaceKey: what a key does on the surface.
// - surfacePoint / pagePoint: widget positions to the surface's own space and to page space.
//
// Coordinates: widget positions have y pointing down (Qt); the surface's own space has its
// origin at the bottom left and y up; page space is the shown page's PDF space (y up).
// Deltas are in view points, positive y meaning "scroll up" (towards the top of the page).
// Time stamps are in seconds. Threading: any thread (pagePoint: the page's document thread).
// Nothing throws.
#pragma once

#include <QPointF>
#include <QRectF>

namespace quor {

struct PaperPresentation;

class PageTurnScroll {
public:
    static constexpr double kPreciseThreshold = 58;
    static constexpr double kLineThreshold = 1;
    static constexpr double kGatherWindow = 0.22;  // longer pauses start the sum again
    static constexpr double kTurnPause = 0.36;     // events this soon after a turn are ignored

    // Feeds one scroll event; answers the page turn it causes: +1 (next page), -1 (previous
    // page) or 0. Momentum events are ignored. Scrolling up (positive dy) goes back.
    int feed(double dy, bool precise, bool momentum, double time);

    double total() const { return total_; }

private:
    double total_ = 0;
    double lastScroll_ = 0;
    double lastTurn_ = 0;
};

// Precise (trackpad) deltas pan by themselves; line-based deltas by 25 view points a line.
inline constexpr double kLinePan = 25;
QPointF panDeltas(const QPointF& deltas, bool precise);

// True when press and release (page space) are more than 3 view points apart at the scale.
inline constexpr double kReselectDistance = 3;
bool releaseReselects(const QPointF& press, const QPointF& release, double scale);

// The rectangle spanned by two points: origin at the smaller x and y, size the differences.
QRectF spannedRect(const QPointF& a, const QPointF& b);

enum class SurfaceKey {
    clearSelection,  // Escape
    previous,        // Left Arrow, Page Up
    next,            // Right Arrow, Page Down
    passOn,          // everything else, Up and Down included
};
// Qt::Key value to what the surface does with it.
SurfaceKey surfaceKey(int qtKey);

// A widget position (y down) in the surface's own space (y up) for a widget height.
QPointF surfacePoint(const QPointF& widgetPosition, double height);
// A point of the surface's own space in page space: the viewport added, divided by the
// scale, then through the inverse of the page's crop-box transform. Without a page the
// point is returned as it is.
QPointF pagePoint(const QPointF& surface, const PaperPresentation& presentation);

}  // namespace quor
